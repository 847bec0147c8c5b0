// The conversions that stand between a header's text and its hook's callback. Each gives nothing
// for a value that is not wholly of its form, and leaves it to the callback what that means.
#pragma once

#include <cstdint>

#include "base/strings.h"
#include "wardproxy/ht_parser_util.h"

namespace qm7 {

inline std::string_view ht_pre_parser_p_char1(std::string_view value) {
    return value;
}

inline std::optional<uint64_t> ht_pre_parser_ulong1(std::string_view value) {
    return parseNumber<uint64_t>(trim(value));
}

// The same, only for the one form that every reader takes alike: a leading zero may mean an octal
// number to one of them.
inline std::optional<uint64_t> ht_pre_parser_plain_ulong1(std::string_view value) {
    const std::string_view digits = trim(value);
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    return parseNumber<uint64_t>(digits);
}

inline std::optional<int64_t> ht_pre_parser_long1(std::string_view value) {
    return parseNumber<int64_t>(trim(value));
}

inline std::optional<std::vector<ht_tokpara>> ht_pre_parser_tokpara_list(std::string_view value) {
    std::vector<ht_tokpara> list;
    if (!ht_tokpara_list_parse(value, list) || list.empty()) return std::nullopt;
    return list;
}

// The list's first element.
inline std::optional<ht_tokpara> ht_pre_parser_tokpara(std::string_view value) {
    const auto list = ht_pre_parser_tokpara_list(value);
    return list ? std::optional(list->front()) : std::nullopt;
}

}  // namespace qm7
