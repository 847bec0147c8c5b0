// The lenient readers of addresses and ranges that forms and the configuration record rely on.
// To refuse malformed input, use Ipv4::parse, Mac::parse and parseNumber instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/address.h"

namespace qm7 {

template <typename T>
struct Range {
    T first, last;
    bool operator==(const Range&) const = default;
};

// "a.b.c.d" or "a.b.c.d-e.f.g.h", each number taken modulo 256; first <= last.
Range<Ipv4> parse_ipRange(std::string_view text);

// "p" or "p1-p2", each cut to 16 bits; first <= last.
Range<uint16_t> parse_portRange(std::string_view text);

// Six hexadecimal groups with any single separator; missing groups are 0.
Mac parse_mac(std::string_view text);

// Null for a valid dotted quad, with the prefix length of its address class; else what is wrong.
[[nodiscard]] const char* parse_ipad(Ipv4& address, unsigned& prefixLength, std::string_view text);

// The address, or 0.0.0.0 when parse_ipad refuses the text. Hides the C library's function.
Ipv4 inet_addr(std::string_view text);

}  // namespace qm7
