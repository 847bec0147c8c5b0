#include "base/parse.h"

#include <algorithm>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr size_t longestRange = 31;
constexpr size_t longestMac = 17;
constexpr size_t longestAddress = 47;

}  // namespace

Range<Ipv4> parse_ipRange(std::string_view text) {
    uint32_t current = 0;
    uint32_t previous = 0;
    for (std::string_view address : split(text.substr(0, longestRange), '-')) {
        previous = current;
        current = 0;
        for (std::string_view number : split(address, '.')) {
            current = current << 8 | static_cast<uint8_t>(leadingNumber(number));
        }
    }
    if (previous == 0) previous = current;
    return {Ipv4::fromValue(std::min(current, previous)),
            Ipv4::fromValue(std::max(current, previous))};
}

Range<uint16_t> parse_portRange(std::string_view text) {
    text = text.substr(0, longestRange);
    const size_t dash = text.find('-');
    const auto first = static_cast<uint16_t>(leadingNumber(text.substr(0, dash)));
    if (dash == std::string_view::npos) return {first, first};
    const auto last = static_cast<uint16_t>(leadingNumber(text.substr(dash + 1)));
    return {std::min(first, last), std::max(first, last)};
}

Mac parse_mac(std::string_view text) {
    Mac mac{};
    size_t group = 0;
    for (char c : text.substr(0, longestMac)) {
        if (isHexDigit(c)) {
            mac.octets[group] = static_cast<uint8_t>(mac.octets[group] << 4 | hexit(c));
        } else if (++group == mac.octets.size()) {
            break;
        }
    }
    return mac;
}

const char* parse_ipad(Ipv4& address, unsigned& prefixLength, std::string_view text) {
    if (text.find_first_not_of("0123456789.") != std::string_view::npos) {
        return "all chars must be digits (0-9) or dots (.)";
    }
    const auto numbers = split(text, '.');
    if (numbers.size() != 4 || text.size() < 7) return "string must contain 3 dots (.)";

    Ipv4 parsed{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i].empty() && i < 3) return "no digit between dot";
        const int value = leadingNumber(numbers[i]);
        if (value > 255) return "each number must be less than 255";
        parsed.octets[i] = static_cast<uint8_t>(value);
    }
    address = parsed;
    prefixLength = parsed.octets[0] < 128 ? 8 : parsed.octets[0] < 192 ? 16 : 24;
    return nullptr;
}

Ipv4 inet_addr(std::string_view text) {
    Ipv4 address{};
    unsigned prefixLength = 0;
    return parse_ipad(address, prefixLength, text.substr(0, longestAddress)) ? Ipv4{} : address;
}

}  // namespace qm7
