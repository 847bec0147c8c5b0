// Fields of stored and transmitted layouts: big-endian bytes with alignment 1 on every host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm7 {

// An integer or enumeration that reads and assigns like a T. Like an int, it is indeterminate
// until it is assigned or value-initialised.
template <typename T>
class Be {
    static_assert(sizeof(T) <= sizeof(uint32_t));

public:
    Be() = default;
    constexpr Be(T value) : bytes_{} {
        auto bits = static_cast<uint32_t>(value);
        for (size_t i = sizeof(T); i-- > 0; bits >>= 8) bytes_[i] = static_cast<uint8_t>(bits);
    }

    constexpr T value() const {
        uint32_t bits = 0;
        for (uint8_t byte : bytes_) bits = bits << 8 | byte;
        return static_cast<T>(bits);
    }
    constexpr operator T() const { return value(); }

    constexpr Be& operator|=(T bits) { return *this = static_cast<T>(value() | bits); }
    constexpr Be& operator&=(T bits) { return *this = static_cast<T>(value() & bits); }
    constexpr Be& operator+=(T amount) { return *this = static_cast<T>(value() + amount); }

private:
    uint8_t bytes_[sizeof(T)];
};

using Be16 = Be<uint16_t>;
using Be32 = Be<uint32_t>;

// Bytes that a layout leaves unused.
template <size_t N>
struct Padding {
    uint8_t unused[N];
};

}  // namespace qm7
