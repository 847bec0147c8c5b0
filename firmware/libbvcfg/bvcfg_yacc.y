/* The grammar of the configuration file. */

%code requires {
#include "libbvcfg/bvcfg_syntax.h"
}

%code {
#include <cstdio>
#include <memory>

int yylex();

static void yyerror(qm7::BvcfgModules&, const char* message) {
    std::fprintf(stderr, "%s\n", message);
}

// Takes over a text that the scanner made.
static std::string take(std::string* text) {
    return std::move(*std::unique_ptr<std::string>(text));
}
}

%parse-param {qm7::BvcfgModules& modules}

%union {
    std::string* text;
}
%destructor { delete $$; } <text>

%token MODULE PARAM NAME VALUE OPTION
%token <text> STRING

%%

file
    : %empty
    | file module_header params '<' '/' MODULE '>'
    ;

module_header
    : '<' MODULE NAME '=' STRING '>' { modules.push_back({take($5)}); }
    ;

params
    : %empty
    | params param option '/' '>'
    ;

param
    : '<' PARAM NAME '=' STRING VALUE '=' STRING
        { modules.back().params.push_back({take($5), take($8)}); }
    ;

option
    : %empty
    | OPTION '=' STRING { modules.back().params.back().option = take($3); }
    ;
