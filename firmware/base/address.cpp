#include "base/address.h"

#include <netinet/in.h>

#include "base/strings.h"

namespace qm7 {
namespace {

// Fills `octets` from as many groups of at most `digits` digits.
template <size_t N>
bool parseOctets(std::string_view text, char separator, size_t digits, int base,
                 std::array<uint8_t, N>& octets) {
    const auto groups = split(text, separator);
    if (groups.size() != N) return false;
    for (size_t i = 0; i < N; ++i) {
        const auto octet = parseNumber<uint8_t>(groups[i], base);
        if (!octet || groups[i].size() > digits) return false;
        octets[i] = *octet;
    }
    return true;
}

}  // namespace

Ipv4 Ipv4::from(const in_addr& address) {
    return fromValue(ntohl(address.s_addr));
}

std::optional<Ipv4> Ipv4::parse(std::string_view text) {
    Ipv4 address{};
    if (!parseOctets(text, '.', 3, 10, address.octets)) return std::nullopt;
    return address;
}

std::string Ipv4::str() const {
    return format("%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
}

sockaddr_in Ipv4::socketAddress(uint16_t port) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(value());
    return address;
}

std::optional<Mac> Mac::parse(std::string_view text) {
    Mac mac{};
    if (!parseOctets(text, contains(text, "-") ? '-' : ':', 2, 16, mac.octets)) return std::nullopt;
    return mac;
}

std::string Mac::str(char separator) const {
    std::string text;
    for (uint8_t octet : octets) appendf(text, "%02x%c", octet, separator);
    text.pop_back();
    return text;
}

std::string Mac::upperStr(char separator) const {
    return toUpper(str(separator));
}

}  // namespace qm7
