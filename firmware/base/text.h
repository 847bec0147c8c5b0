// A text slot of a stored layout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm7 {

// N bytes holding at most N - 1 characters, the unused tail zero. Assigning cuts; reading never
// leaves the slot, even when the bytes came from outside and hold no terminator.
template <size_t N>
class Text {
public:
    static constexpr size_t capacity = N - 1;

    Text() = default;

    // `text` may be a part of this slot.
    constexpr Text& operator=(std::string_view text) {
        size_t i = 0;
        for (; i < capacity && i < text.size() && text[i] != '\0'; ++i) chars_[i] = text[i];
        for (; i < N; ++i) chars_[i] = '\0';
        return *this;
    }

    constexpr std::string_view view() const {
        const std::string_view slot(chars_, N);
        return slot.substr(0, slot.find('\0'));
    }
    constexpr operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    constexpr size_t size() const { return view().size(); }
    constexpr bool empty() const { return chars_[0] == '\0'; }
    constexpr void clear() { *this = std::string_view(); }
    static constexpr bool fits(std::string_view text) { return text.size() <= capacity; }

    constexpr bool operator==(std::string_view other) const { return view() == other; }
    constexpr bool operator==(const Text& other) const { return view() == other.view(); }

private:
    char chars_[N];
};

}  // namespace qm7
