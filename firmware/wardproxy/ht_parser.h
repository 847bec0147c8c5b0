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
    // One server takes an empty value for none, another refuses the request.
    bool needsValue = false;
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
    const hooktab& hooks;
    // Since the last reset: a line that is no plain header, a value that servers may read
    // differently, or a second line of a header that may come once.
    bool sawDoubtfulLine = false;
    std::vector<const hooktab_entry*> seen;  // Of those headers.
};

// The one form of header line that every server reads alike: a token, a colon and a value of
// visible bytes, blanks and tabs. A blank before the colon, or at the start of the line, which
// some servers take for the continuation of the line before and others for a header of its own,
// is no part of it; nor is a control byte, at which a server that reads C strings stops.
bool isFieldLine(std::string_view line);

// `line` is without its line end. A registered header's hook gets the value without the blanks
// and tabs round it, unless that leaves nothing. True for the empty line that ends the headers.
bool ht_parse_line(ht_parser& parser, std::string_view line);

// Starts afresh.
void ht_parser_reset(ht_parser& parser);

}  // namespace qm7
