#include "wardproxy/ht_tok.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr std::array<std::string_view, 7> ht_tok_name = {
    "HT_QS", "HT_TOKEN", "HT_SEP", "HT_CMT", "HT_CRLF", "HT_LWS", "HT_UNKNOWN"};

enum CharClass : uint16_t {
    Octet = 0x0001,
    Char = 0x0002,
    UpAlpha = 0x0004,
    LoAlpha = 0x0008,
    Alpha = 0x0010,
    Digit = 0x0020,
    Ctl = 0x0040,
    Cr = 0x0080,
    Lf = 0x0100,
    Sp = 0x0200,
    Ht = 0x0400,
    Hex = 0x1000,
    Separators = 0x2000,
    TokenChars = 0x4000,
};

// The classes of each byte.
constexpr auto ch_tbl = [] {
    std::array<uint16_t, 256> table{};
    table.fill(Octet);
    for (int byte = 0; byte <= INT8_MAX; ++byte) {
        const auto c = static_cast<char>(byte);
        const bool separates = contains("()<>@,;:\\\"/[]?={} \t", {&c, 1});
        const std::pair<CharClass, bool> classes[] = {
            {Char, true},
            {UpAlpha, c != toLower(c)},
            {LoAlpha, c != toUpper(c)},
            {Alpha, isLetter(c)},
            {Digit, isDigit(c)},
            {Ctl, isControl(c)},
            {Cr, c == '\r'},
            {Lf, c == '\n'},
            {Sp, c == ' '},
            {Ht, c == '\t'},
            {Hex, isHexDigit(c)},
            {Separators, separates},
            {TokenChars, !separates && !isControl(c)},
        };
        for (const auto& [bit, belongs] : classes) table[byte] |= belongs ? bit : 0;
    }
    return table;
}();

bool isIn(int classes, char c) {
    return (ch_tbl[static_cast<uint8_t>(c)] & classes) != 0;
}

// The kind of token that the byte starts.
TokenKind kindOf(char c) {
    if (isIn(TokenChars, c)) return TokenKind::Token;
    if (c == '"') return TokenKind::QuotedString;
    if (c == '(') return TokenKind::Comment;
    if (isIn(Lf, c)) return TokenKind::LineEnd;
    return isIn(Separators, c) && !isIn(Sp | Ht, c) ? TokenKind::Separator : TokenKind::Unknown;
}

// The length of the string or comment that `text` starts with; 0 when it is not closed.
size_t enclosedLength(std::string_view text, char closer) {
    int depth = 1;
    for (size_t at = 1; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == closer) {
            if (--depth == 0) return at + 1;
        } else if (text[at] == text[0]) {
            ++depth;
        }
    }
    return 0;
}

// The token's text is empty when it is not closed.
ht_tok firstElement(std::string_view text) {
    const TokenKind kind = kindOf(text[0]);
    switch (kind) {
        case TokenKind::QuotedString: return {kind, text.substr(0, enclosedLength(text, '"'))};
        case TokenKind::Comment: return {kind, text.substr(0, enclosedLength(text, ')'))};
        case TokenKind::Token: {
            const auto inToken = [](char c) { return isIn(TokenChars, c); };
            return {kind, {text.begin(), std::ranges::find_if_not(text, inToken)}};
        }
        case TokenKind::LineEnd: {
            const std::string_view fold = text.substr(0, text.find_first_not_of(" \t", 1));
            return {fold.size() > 1 ? TokenKind::Fold : kind, fold};
        }
        default: return {kind, text.substr(0, 1)};
    }
}

}  // namespace

std::optional<ht_tok> ht_tok_get(std::string_view& rest) {
    for (std::string_view left = rest; !left.empty();) {
        const ht_tok token = firstElement(left);
        if (token.text.empty()) break;
        left.remove_prefix(token.text.size());
        if (token.kind == TokenKind::Unknown) continue;
        if (token.kind == TokenKind::Fold && !left.empty()) continue;
        rest = left;
        return token;
    }
    return std::nullopt;
}

std::string_view ht_tok_typename(const ht_tok& token) {
    return ht_tok_name[static_cast<size_t>(token.kind)];
}

bool isTokenChar(char c) {
    return isIn(TokenChars, c);
}

bool isFieldChar(char c) {
    return !isIn(Ctl, c) || isIn(Ht, c);
}

}  // namespace qm7
