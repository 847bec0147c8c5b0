// Structured header values: `token; attribute=value, token; ...`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm7 {

struct ht_av {
    std::string attribute;
    std::optional<std::string> value;

    bool operator==(const ht_av&) const = default;
};

struct ht_tokpara {
    std::string token;
    std::vector<ht_av> parameters;

    bool operator==(const ht_tokpara&) const = default;
};

// The parameters behind the first ";". Nothing when the text is malformed.
std::optional<std::vector<ht_av>> ht_av_parse(std::string_view text);

// The value of the first attribute of that name, without regard to case.
std::optional<std::string> ht_av_get(std::span<const ht_av> list, std::string_view attribute);

// Appends one element to the list, unless it has neither token nor parameters.
[[nodiscard]] bool ht_tokpara_parse(std::string_view element, std::vector<ht_tokpara>& list);

// Replaces the list. False at the first malformed element, with those before it in the list.
[[nodiscard]] bool ht_tokpara_list_parse(std::string_view text, std::vector<ht_tokpara>& list);

}  // namespace qm7
