#include "wardproxy/ht_parser_util.h"

#include <algorithm>

#include "base/strings.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

enum class Expect { Semicolon, Attribute, Equals, Value };

// The text up to the first `separator` outside quotes and comments; all of it when there is none.
std::string_view upTo(std::string_view text, char separator) {
    return text.substr(0, mstrchr_nqs(text, "\"(", "\")", separator));
}

// What is expected behind the token; nothing when the token cannot stand here.
std::optional<Expect> takeToken(Expect expected, const ht_tok& token, std::vector<ht_av>& list) {
    const bool isWord = token.kind == TokenKind::Token || token.kind == TokenKind::QuotedString;
    if (token.kind == TokenKind::Comment) return expected;
    switch (expected) {
        case Expect::Semicolon: return token.isSeparator(';') ? Expect::Attribute : expected;
        case Expect::Attribute:
            if (token.kind != TokenKind::Token) break;
            list.push_back({std::string(token.text)});
            return Expect::Equals;
        case Expect::Equals:
            if (token.isSeparator('=')) return Expect::Value;
            if (token.isSeparator(';')) return Expect::Attribute;
            if (!isWord) break;
            list.pop_back();
            return Expect::Semicolon;
        case Expect::Value:
            if (!isWord) break;
            list.back().value =
                token.kind == TokenKind::Token ? std::string(token.text) : mstripqs(token.text);
            return Expect::Semicolon;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ht_av>> ht_av_parse(std::string_view text) {
    std::vector<ht_av> list;
    Expect expected = Expect::Semicolon;
    while (const auto token = ht_tok_get(text)) {
        const auto next = takeToken(expected, *token, list);
        if (!next) return std::nullopt;
        expected = *next;
    }
    return list;
}

std::optional<std::string> ht_av_get(std::span<const ht_av> list, std::string_view attribute) {
    const auto found = std::ranges::find_if(
        list, [=](const ht_av& pair) { return equalsNoCase(pair.attribute, attribute); });
    return found == list.end() ? std::nullopt : found->value;
}

bool ht_tokpara_parse(std::string_view element, std::vector<ht_tokpara>& list) {
    const std::string_view token = upTo(element, ';');
    auto parameters = ht_av_parse(element.substr(token.size()));
    if (element.empty() || !parameters) return false;

    constexpr std::string_view blanks = " \t\r\n";
    ht_tokpara parsed{std::string(trimright(trimleft(token, blanks), blanks)),
                      std::move(*parameters)};
    if (parsed != ht_tokpara{}) list.push_back(std::move(parsed));
    return true;
}

bool ht_tokpara_list_parse(std::string_view text, std::vector<ht_tokpara>& list) {
    list.clear();
    while (!text.empty()) {
        const std::string_view element = upTo(text, ',');
        if (!element.empty() && !ht_tokpara_parse(element, list)) return false;
        text.remove_prefix(std::min(element.size() + 1, text.size()));
    }
    return true;
}

}  // namespace qm7
