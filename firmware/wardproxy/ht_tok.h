// Cuts a header line into the lexical elements of RFC 2616, section 2.2.
#pragma once

#include <optional>
#include <string_view>

namespace qm7 {

enum class TokenKind { QuotedString, Token, Separator, Comment, LineEnd, Fold, Unknown };

struct ht_tok {
    TokenKind kind;
    std::string_view text;  // With its quotes or parentheses.

    bool isSeparator(char c) const { return kind == TokenKind::Separator && text[0] == c; }
    bool operator==(const ht_tok&) const = default;
};

// Takes the next token off the front of `rest`, passing over blanks, folds and stray bytes.
// Nothing, with `rest` as it was, when none is left or a string or comment is not closed.
std::optional<ht_tok> ht_tok_get(std::string_view& rest);

std::string_view ht_tok_typename(const ht_tok& token);

// What a token, such as a method or a header's name, is made of.
bool isTokenChar(char c);
// What a header's value may hold: visible bytes, those above 127, blanks and tabs.
bool isFieldChar(char c);

}  // namespace qm7
