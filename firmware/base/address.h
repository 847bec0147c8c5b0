// IPv4 and MAC addresses, usable both as values and as fields of stored layouts.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct in_addr;
struct sockaddr_in;

namespace qm7 {

// The bytes are always in network order; value() is the number whose top byte is the first octet.
// Write `Ipv4{}` for 0.0.0.0, which means "no address".
struct Ipv4 {
    std::array<uint8_t, 4> octets;

    Ipv4() = default;
    constexpr Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : octets{a, b, c, d} {}

    static constexpr Ipv4 fromValue(uint32_t value) {
        return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    }
    static Ipv4 from(const in_addr& address);
    // Exactly four decimal numbers up to 255, separated by dots.
    static std::optional<Ipv4> parse(std::string_view text);

    constexpr uint32_t value() const {
        return uint32_t{octets[0]} << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
    }
    constexpr bool isZero() const { return value() == 0; }
    // Whether the one-bits are contiguous from the top.
    constexpr bool isNetmask() const { return (~value() & (~value() + 1)) == 0; }
    constexpr Ipv4 withLastOctet(uint8_t last) const {
        return {octets[0], octets[1], octets[2], last};
    }
    std::string str() const;
    sockaddr_in socketAddress(uint16_t port = 0) const;

    constexpr Ipv4 operator&(Ipv4 other) const { return fromValue(value() & other.value()); }
    constexpr Ipv4 operator|(Ipv4 other) const { return fromValue(value() | other.value()); }
    constexpr Ipv4 operator~() const { return fromValue(~value()); }
    constexpr auto operator<=>(const Ipv4&) const = default;
};

inline constexpr Ipv4 hostMask{255, 255, 255, 255};

struct Mac {
    std::array<uint8_t, 6> octets;

    // Exactly six groups of one or two hexadecimal digits, separated by colons or hyphens.
    static std::optional<Mac> parse(std::string_view text);

    constexpr bool isZero() const { return *this == Mac{}; }
    std::string str(char separator = ':') const;       // Lower case.
    std::string upperStr(char separator = '-') const;  // Upper case.

    constexpr bool operator==(const Mac&) const = default;
};

}  // namespace qm7
