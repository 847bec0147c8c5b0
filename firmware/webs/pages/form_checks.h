// Checking posted numbers before AutoSave cuts them to the width of their fields.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "webs/http/request.h"
#include "webs/lang/msg.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Why a post is refused; nothing when it is acceptable.
using Refusal = std::optional<Msg>;

// The flags of an entry field that always starts out empty.
inline constexpr uint16_t VF_ENTRY = VF_SAVE | VF_NO_OUTPUT;

namespace row {

// A radio group or select with the values `lowest` to `highest`. It need not be posted.
template <typename T>
constexpr VarEntry oneOf(std::string_view name, T& field, int lowest, int highest,
                         uint16_t flags = VF_SAVE) {
    return s8(name, field, flags | VF_OPTIONAL).within(lowest, highest);
}

constexpr VarEntry port(std::string_view name, Be16& field, uint16_t flags = 0) {
    return u16(name, field, flags | VF_ENTRY).within(1, UINT16_MAX);
}

// The six inputs "mac1" to "mac6", each of which may be left empty.
constexpr auto macBytes(Mac& mac, uint16_t flags) {
    constexpr std::string_view names[] = {"mac1", "mac2", "mac3", "mac4", "mac5", "mac6"};
    std::array<VarEntry, std::size(names)> rows{};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = hex8(names[i], mac.octets[i], flags | VF_OPTIONAL).within(0, UINT8_MAX);
    }
    return rows;
}

}  // namespace row

// One table from several groups of rows.
template <size_t... N>
constexpr auto joinRows(const std::array<VarEntry, N>&... groups) {
    std::array<VarEntry, (N + ...)> rows{};
    auto next = rows.begin();
    ((next = std::copy(groups.begin(), groups.end(), next)), ...);
    return rows;
}

// Tests the posted values against the bounds in the variables of the form's page.
[[nodiscard]] Refusal checkBounds(const WebVar& request);

}  // namespace qm7
