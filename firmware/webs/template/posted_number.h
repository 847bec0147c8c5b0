// How every form reads a posted number, the pages and the reference forms alike: one reading for
// the check and for the store, so that the value that is checked is the value that is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm7 {

// The numbers that a field or a row holds.
struct NumberBounds {
    int64_t lowest, highest;

    constexpr bool holds(int64_t value) const { return lowest <= value && value <= highest; }
    constexpr NumberBounds within(NumberBounds other) const {
        return {lowest > other.lowest ? lowest : other.lowest,
                highest < other.highest ? highest : other.highest};
    }
};

// A switch is off (0) or on (1), on every form.
inline constexpr NumberBounds switchBounds{0, 1};

// The row of a list that a post edits or deletes: -1 for none, or the number of a row.
inline constexpr NumberBounds listRowBounds{-1, INT32_MAX};

// The numbers of a field of `bytes` bytes in its own reading.
constexpr NumberBounds boundsOf(size_t bytes, bool isSigned) {
    const unsigned bits = 8 * static_cast<unsigned>(bytes);
    if (isSigned) return {-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1};
    return {0, (int64_t{1} << bits) - 1};
}

// The posted number when it is one that the bounds hold. A number is plain digits of its base, with
// a minus only where the bounds hold negative numbers and only before a number other than 0; an
// empty input is 0, since pages post one for a row that is not in use. White space, a plus, a
// prefix such as "0x", an exponent or anything after the digits make it no number: read as 0 or as
// its leading digits, it would store a value that the owner never typed.
std::optional<int64_t> postedNumber(std::string_view text, NumberBounds bounds, int base = 10);

}  // namespace qm7
