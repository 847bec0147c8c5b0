// Formatting, splitting, comparing and reading numbers. ASCII only: no locale is consulted.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm7 {

[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);
[[gnu::format(printf, 2, 3)]] void appendf(std::string& text, const char* pattern, ...);

// Joins anything that reads as a string_view.
template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
    std::string text;
    (text.append(std::string_view(pieces)), ...);
    return text;
}
std::string join(std::span<const std::string> pieces, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char toLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
constexpr char toUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}
constexpr bool isLetter(char c) {
    return toLower(c) >= 'a' && toLower(c) <= 'z';
}
constexpr bool isHexDigit(char c) {
    return isDigit(c) || (toLower(c) >= 'a' && toLower(c) <= 'f');
}
constexpr bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}
// The value of a hexadecimal digit; 0 for any other character.
constexpr int hexit(char c) {
    if (isDigit(c)) return c - '0';
    return isHexDigit(c) ? toLower(c) - 'a' + 10 : 0;
}

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

constexpr bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
// A text with a control character cannot stand in a line of a configuration file.
bool hasControlCharacter(std::string_view text);
// The first `size` bytes of a UTF-8 text, less the start of a character that would not fit whole.
// Bytes that are not UTF-8 are cut where they stand.
std::string_view cutAtCharacter(std::string_view text, size_t size);
// Letters, digits, dots, hyphens and underscores, and not an option: safe as a program's argument.
bool isPlainHostName(std::string_view text);

// -1, 0 or 1, comparing letters without regard to case; strnicmp looks at `count` characters.
int stricmp(std::string_view a, std::string_view b);
int strnicmp(std::string_view a, std::string_view b, size_t count);
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && stricmp(a, b) == 0;
}

// The results are views of `text`, which must outlive them.
std::string_view trim(std::string_view text);
std::vector<std::string_view> split(std::string_view text, char separator);  // Keeps empty pieces.
std::vector<std::string_view> splitLines(std::string_view text);             // Without the "\n".
std::vector<std::string_view> splitWords(std::string_view text);             // At white space.

// The whole text as a number that fits T, or nothing.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The decimal number that the text starts with, after white space and a sign, as "%d" reads it.
// One too large for an int saturates.
std::optional<int> scanNumber(std::string_view text);
// The same, with 0 for a text that starts with no number.
inline int leadingNumber(std::string_view text) {
    return scanNumber(text).value_or(0);
}

}  // namespace qm7
