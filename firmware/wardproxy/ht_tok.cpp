#include "wardproxy/ht_tok.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qm7 {
namespace {

constexpr std::array<std::string_view, 7> ht_tok_name = {
    "HT_QS", "HT_TOKEN", "HT_SEP", "HT_CMT", "HT_CRLF", "HT_LWS", "HT_UNKNOWN"};

// The kind of token that each byte starts.
constexpr auto ch_tbl = [] {
    std::array<TokenKind, 256> table{};
    table.fill(TokenKind::Unknown);
    for (char c = '!'; c <= '~'; ++c) table[c] = TokenKind::Token;
    for (char c : std::string_view(")<>@,;:\\/[]?={}")) table[c] = TokenKind::Separator;
    table['"'] = TokenKind::QuotedString;
    table['('] = TokenKind::Comment;
    table['\n'] = TokenKind::LineEnd;
    return table;
}();

TokenKind kindOf(char c) {
    return ch_tbl[static_cast<uint8_t>(c)];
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
            const auto inToken = [](char c) { return kindOf(c) == TokenKind::Token; };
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

}  // namespace qm7
