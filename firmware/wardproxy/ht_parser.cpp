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

// The line is a plain header.
void takeHeader(ht_parser& parser, std::string_view line) {
    const size_t colon = line.find(':');
    const auto entry = findEntry(parser.hooks, line.substr(0, colon));
    if (entry == parser.hooks.end()) return;

    const std::string_view value = trimright(trimleft(line.substr(colon + 1), " \t"), " \t");
    if (entry->rules.needsValue && value.empty()) parser.sawDoubtfulLine = true;
    // A line without a value counts: a server may take its empty value.
    if (entry->rules.once) {
        if (std::ranges::find(parser.seen, &*entry) == parser.seen.end()) {
            parser.seen.push_back(&*entry);
        } else {
            parser.sawDoubtfulLine = true;
        }
    }
    if (!value.empty()) entry->hook(value);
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

bool isFieldLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == 0 || colon == line.npos) return false;
    return std::ranges::all_of(line.substr(0, colon), isTokenChar) &&
           std::ranges::all_of(line.substr(colon + 1), isFieldChar);
}

bool ht_parse_line(ht_parser& parser, std::string_view line) {
    if (line.empty()) return true;
    if (isFieldLine(line)) {
        takeHeader(parser, line);
    } else {
        parser.sawDoubtfulLine = true;
    }
    return false;
}

void ht_parser_reset(ht_parser& parser) {
    parser.sawDoubtfulLine = false;
    parser.seen.clear();
}

}  // namespace qm7
