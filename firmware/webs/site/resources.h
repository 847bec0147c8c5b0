// Everything that the management server can answer: embedded files, forms and downloads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

inline constexpr std::string_view DefaultHtmlFile = "h_wizard.html";

struct HPFileEntry {
    std::string_view name;
    std::string_view data;
    Level level;
    VarTable vars;  // A file with variables is a template.
};

// Any account may post a form; the handler refuses the user account where it must.
struct HPCgiEntry {
    std::string_view name;
    FormHandler handler;
    std::string_view page;  // Whose variables take the posted values.
};

struct HPDownloadEntry {
    std::string_view name;
    std::string (*fill)();
    Level level;
};

struct PageVariables {
    std::string_view name;
    const VarTable* vars;
};

// Pages and forms are registered in pages/page_table.cpp, files in site/files.txt.
extern const std::span<const PageVariables> pageVariables;
extern const std::span<const HPCgiEntry> HPCgiTable;

std::span<const HPFileEntry> HPFiles();

// Names are compared without regard to case. Null when there is no such file.
const HPFileEntry* findFile(std::string_view name);

// Sets the request's `kind`, `page`, `download` and `handler`.
ResourceKind lookup_resource(WebVar& request, std::string_view name);

}  // namespace qm7
