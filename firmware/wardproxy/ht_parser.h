// Turns header lines, fed one at a time, into calls of the hooks registered for their names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm7 {

// For a header on which the proxy and the server must agree, the parser notes a line that servers
// may read differently.
struct HookRules {
    // Servers differ over a line that is not plainly "name:" and a value.
    bool mustBePlain = false;
    // One server takes the first line of the header, another the last.
    bool once = false;
};

struct hooktab_entry {
    std::string name;
    std::function<void(std::string_view value)> hook;
    HookRules rules;
};
using hooktab = std::vector<hooktab_entry>;

// True when the entry replaced one of the same name, which is compared without regard to case.
bool hooktab_reg(hooktab& table, hooktab_entry entry);

// The callback gets what the pre-parser (ht_pre_parser.h) makes of the header's value.
template <typename PreParser, typename Callback>
bool hooktab_reg(hooktab& table, std::string_view name, PreParser preParser, Callback callback,
                 HookRules rules = {}) {
    const auto hook = [=](std::string_view value) { callback(preParser(value)); };
    return hooktab_reg(table, {std::string(name), hook, rules});
}

struct ht_parser {
    const hooktab& hooks;  // Not to be changed while a header is pending.
    const hooktab_entry* pending = nullptr;
    std::string value;
    // Since the last reset.
    bool sawDoubtfulLine = false;
    bool sawRepeat = false;                  // Of a header that may come once.
    std::vector<const hooktab_entry*> seen;  // Of those headers.
};

// `line` is without its line end. A value may go on in the next line, so its hook is called only
// when that arrives. True for the empty line that ends the headers.
bool ht_parse_line(ht_parser& parser, std::string_view line);

// Starts afresh; a pending header is forgotten without a call.
void ht_parser_reset(ht_parser& parser);

}  // namespace qm7
