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
    const auto name = ht_tok_get(line);
    if (!name) return;
    const auto entry = findEntry(parser.hooks, name->text);
    if (entry == parser.hooks.end()) return;

    const auto colon = ht_tok_get(line);
    const std::string_view value = line;
    if (!colon || !colon->isSeparator(':') || !ht_tok_get(line)) return;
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
    existing->hook = std::move(entry.hook);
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
}

}  // namespace qm7
