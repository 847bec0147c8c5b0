#include "webs/template/auto_save.h"

#include <algorithm>
#include <cstdlib>

#include "base/parse.h"
#include "base/strings.h"

namespace qm7 {
namespace {

struct Scanned {
    int64_t value;
    bool whole;  // Nothing follows the digits.
};

Scanned scan(std::string_view text, VarType type) {
    const std::string digits(text);
    char* end = nullptr;
    const int64_t value = std::strtoll(digits.c_str(), &end, type == VT_HEX8 ? 16 : 10);
    return {value, end != digits.c_str() && *end == '\0'};
}

// As a 32-bit strtol or strtoul reads it on every host.
uint32_t postedBits(std::string_view text, VarType type) {
    const bool isUnsigned = type == VT_U8 || type == VT_BYTE || type == VT_U32 || type == VT_HEX8;
    if (!isUnsigned) return leadingNumber(text);
    const int64_t value = scan(text, type).value;
    const bool overflows = value > int64_t{UINT32_MAX} || value < -int64_t{UINT32_MAX};
    return overflows ? UINT32_MAX : static_cast<uint32_t>(value);
}

// A row stores the low bytes of its width. A signed row may stand for an unsigned field of the same
// width, so it takes the numbers of either reading of those bytes.
bool holds(VarType type, int64_t value) {
    const auto [bytes, isSigned] = [type]() -> std::pair<int, bool> {
        switch (type) {
            case VT_S8: return {1, true};
            case VT_S16: return {2, true};
            case VT_U16: return {2, false};
            case VT_S32: return {4, true};
            case VT_U32: return {4, false};
            default: return {1, false};
        }
    }();
    const int64_t highest = (int64_t{1} << (8 * bytes)) - 1;
    const int64_t lowest = isSigned ? -(int64_t{1} << (8 * bytes - 1)) : 0;
    return lowest <= value && value <= highest;
}

bool isPlaceholder(const VarEntry& row, std::string_view text) {
    return row.type == VT_PASSWORD && text.substr(0, row.min) == DisplayPassword.substr(0, row.min);
}

const NumberField* numberOf(const VarEntry& row) {
    const auto* choice = std::get_if<ChoiceField>(&row.target);
    return choice ? &choice->field : std::get_if<NumberField>(&row.target);
}

void saveRow(const VarEntry& row, std::optional<std::string_view> posted) {
    const NumberField* number = numberOf(row);
    if (number && row.has(VF_CHECKBOX) && row.type != VT_HEX8) {
        number->store(posted.has_value());
    } else if (!posted) {
        return;
    } else if (number) {
        number->store(narrowed(row.type, postedBits(*posted, row.type)));
    } else if (const auto* address = std::get_if<Ipv4*>(&row.target)) {
        **address = inet_addr(*posted);
    } else if (const auto* text = std::get_if<TextField>(&row.target)) {
        if (!isPlaceholder(row, *posted)) text->store(*posted);
    }
}

bool isInRange(const VarEntry& row, std::string_view text) {
    if (text.empty()) return row.has(VF_OPTIONAL);
    if (row.type == VT_IPV4) {
        Ipv4 address{};
        unsigned prefixLength = 0;
        if (parse_ipad(address, prefixLength, text) != nullptr) return false;
        return row.min <= address.value() && address.value() <= row.max;
    }
    if (!std::holds_alternative<NumberField>(row.target)) return true;
    const bool isSigned = row.type == VT_S8 || row.type == VT_S16 || row.type == VT_S32;
    const VarType bounds = isSigned ? VT_S32 : VT_U32;
    const auto [value, whole] = scan(text, row.type);
    return whole && narrowed(bounds, row.min) <= value && value <= narrowed(bounds, row.max);
}

}  // namespace

void AutoSave(const WebVar& request, VarTable vars) {
    for (const VarEntry& row : vars) {
        if (row.has(VF_SAVE)) saveRow(row, request.posted(row.name));
    }
}

const VarEntry* firstCutText(const WebVar& request, VarTable vars) {
    const auto cut = std::ranges::find_if(vars, [&](const VarEntry& row) {
        const auto* field = std::get_if<TextField>(&row.target);
        if (!field || !row.has(VF_SAVE)) return false;
        const std::string_view text = request.postedText(row.name);
        if (row.type == VT_PASSWORD && text == DisplayPassword.substr(0, row.min)) return false;
        return !field->fits(text);
    });
    return cut == vars.end() ? nullptr : &*cut;
}

const VarEntry* firstTooWideNumber(const WebVar& request, VarTable vars) {
    const auto tooWide = std::ranges::find_if(vars, [&](const VarEntry& row) {
        // A row with bounds is refused by CheckVarRange, in its page's words.
        if (!std::holds_alternative<NumberField>(row.target) || !row.has(VF_SAVE) ||
            row.has(VF_CHECKBOX) || row.has(VF_CHECK)) {
            return false;
        }
        const auto posted = request.posted(row.name);
        return posted && !holds(row.type, scan(*posted, row.type).value);
    });
    return tooWide == vars.end() ? nullptr : &*tooWide;
}

int CheckVarRange(const WebVar& request, VarTable vars) {
    const auto failing = std::ranges::find_if(vars, [&](const VarEntry& row) {
        return row.has(VF_CHECK) && !isInRange(row, request.postedText(row.name));
    });
    return failing == vars.end() ? -1 : static_cast<int>(failing - vars.begin());
}

}  // namespace qm7
