// The parsed form of a configuration file, and the entry points of its scanner and parser.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

struct bvcfg_param {
    std::string name, value;
    std::optional<std::string> option;
};

struct bvcfg_module {
    std::string name;
    std::list<bvcfg_param> params;
};

// Lists and not vectors: callers hold views of one value while they edit others.
using BvcfgModules = std::list<bvcfg_module>;

}  // namespace qm7

// Starts the scanner afresh on a copy of `text`. There is one scanner in a process.
void __cfg_set_yyin(std::string_view text);
// Appends what it reads. 0, or a failure after a message on standard error.
int yyparse(qm7::BvcfgModules& modules);
// Frees the scanner's copy.
int yylex_destroy();
