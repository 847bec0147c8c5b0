#include "wardproxy/ht_parser.h"

#include <algorithm>
#include <utility>

#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

auto findEntry(auto& table, std::string_view name) {
    return std::ranges::find_if(
        table, [=](const hooktab_entry& entry) { return mstrcasecmp(entry.name, name) == 0; });
}

void startHeader(ht_parser& parser, std::string_view line) {
    std::string_view rest = line;
    const auto name = ht_tok_get(rest);
    if (!name) return;
    const auto entry = findEntry(parser.hooks, name->text);
    if (entry == parser.hooks.end()) return;

    const auto colon = ht_tok_get(rest);
    const std::string_view value = rest;
    const bool hasValue = colon && colon->isSeparator(':') && ht_tok_get(rest);
    const bool isPlain = hasValue && name->text.size() + 1 + value.size() == line.size();
    if (entry->rules.mustBePlain && !isPlain) parser.sawDoubtfulLine = true;
    // A line without a value counts: a server may take its empty value.
    if (entry->rules.once) {
        if (std::ranges::find(parser.seen, &*entry) == parser.seen.end()) {
            parser.seen.push_back(&*entry);
        } else {
            parser.sawRepeat = true;
        }
    }
    if (!hasValue) return;
    parser.pending = &*entry;
    parser.value = value;
}

}  // namespace

bool hooktab_reg(hooktab& table, hooktab_entry entry) {
    const auto existing = findEntry(table, entry.name);
    if (existing == table.end()) {
        table.push_back(std::move(entry));
        return false;
    }
    *existing = std::move(entry);
    return true;
}

bool ht_parse_line(ht_parser& parser, std::string_view line) {
    if (line.starts_with(' ') || line.starts_with('\t')) {
        if (parser.pending) parser.value += line;
        return false;
    }
    if (parser.pending) std::exchange(parser.pending, nullptr)->hook(parser.value);
    startHeader(parser, line);
    return line.empty();
}

void ht_parser_reset(ht_parser& parser) {
    parser.pending = nullptr;
    parser.sawDoubtfulLine = false;
    parser.sawRepeat = false;
    parser.seen.clear();
}

}  // namespace qm7
