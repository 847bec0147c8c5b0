#include "webs/parental/endpoint.h"

#include <cstdio>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view pairEnds = "&\r\n";

// Where the pair that begins with `label` stands. One after an "&" goes before any other.
size_t findPair(std::string_view text, std::string_view label) {
    if (const size_t at = text.find(concat("&", label)); at != npos) return at + 1;
    size_t at = text.find(label);
    while (at != npos && at != 0 && pairEnds.find(text[at - 1]) == npos) {
        at = text.find(label, at + 1);
    }
    return at;
}

}  // namespace

std::optional<std::string_view> find_key_value(std::string_view text, std::string_view key) {
    if (text.empty()) return std::nullopt;

    const std::string label = concat(key, "=");
    const size_t at = findPair(text, label);
    if (at == npos) {
        std::printf("find_key_value, key[%s] doesn't exist\n", std::string(key).c_str());
        return std::nullopt;
    }
    text.remove_prefix(at + label.size());
    return text.substr(0, text.find_first_of(pairEnds));
}

}  // namespace qm7
