#include "base/strings.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace qm7 {
namespace {

constexpr std::string_view whiteSpace = " \t\r\n\v\f";

[[gnu::format(printf, 2, 0)]] void appendFormatted(std::string& text, const char* pattern,
                                                   va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    char brief[256];
    const int length = std::vsnprintf(brief, sizeof brief, pattern, arguments);
    if (length >= static_cast<int>(sizeof brief)) {
        const size_t start = text.size();
        text.resize(start + length);
        std::vsnprintf(text.data() + start, length + 1, pattern, again);
    } else if (length > 0) {
        text.append(brief, length);
    }
    va_end(again);
}

std::string mapCharacters(std::string_view text, char (*map)(char)) {
    std::string mapped(text);
    for (char& c : mapped) c = map(c);
    return mapped;
}

}  // namespace

std::string format(const char* pattern, ...) {
    std::string text;
    va_list arguments;
    va_start(arguments, pattern);
    appendFormatted(text, pattern, arguments);
    va_end(arguments);
    return text;
}

void appendf(std::string& text, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    appendFormatted(text, pattern, arguments);
    va_end(arguments);
}

std::string join(std::span<const std::string> pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        if (&piece != pieces.data()) text += separator;
        text += piece;
    }
    return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (size_t at; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    result += text;
    return result;
}

std::string toLower(std::string_view text) {
    return mapCharacters(text, toLower);
}

std::string toUpper(std::string_view text) {
    return mapCharacters(text, toUpper);
}

bool hasControlCharacter(std::string_view text) {
    return std::ranges::any_of(text, isControl);
}

std::string_view cutAtCharacter(std::string_view text, size_t size) {
    if (text.size() <= size) return text;
    constexpr size_t longestTail = 3;  // The bytes of a character after its first.
    const auto isContinuation = [&](size_t at) { return (text[at] & 0xC0) == 0x80; };
    // The first byte has a high bit for each byte of the character.
    const auto length = [](unsigned char first) -> size_t {
        return first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    };
    size_t start = size;
    while (start > 0 && size - start < longestTail && isContinuation(start)) --start;
    const bool straddles = !isContinuation(start) && start + length(text[start]) > size;
    return text.substr(0, straddles ? start : size);
}

bool isPlainHostName(std::string_view text) {
    return !text.empty() && text.front() != '-' && std::ranges::all_of(text, [](char c) {
        return isLetter(c) || isDigit(c) || c == '.' || c == '-' || c == '_';
    });
}

int strnicmp(std::string_view a, std::string_view b, size_t count) {
    return stricmp(a.substr(0, count), b.substr(0, count));
}

int stricmp(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto left = static_cast<unsigned char>(toUpper(a[i]));
        const auto right = static_cast<unsigned char>(toUpper(b[i]));
        if (left != right) return left < right ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string_view trim(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(whiteSpace), text.size()));
    return text.substr(0, text.find_last_not_of(whiteSpace) + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (size_t at; (at = text.find(separator)) != std::string_view::npos;) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    auto lines = split(text, '\n');
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = trim(text)).empty()) {
        words.push_back(text.substr(0, text.find_first_of(whiteSpace)));
        text.remove_prefix(words.back().size());
    }
    return words;
}

std::optional<int> scanNumber(std::string_view text) {
    text = trim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !isDigit(text.front())) return std::nullopt;

    int value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return negative ? INT_MIN : INT_MAX;
    }
    return negative ? -value : value;
}

}  // namespace qm7
