// The variables that nearly every page has. A page's table is written like this:
//
//     constexpr auto lanRows = withCommonRows(row::ipv4("ip", cfg.lan_ip, VF_SAVE), ...);
//     constinit const VarTable h_lan_html_vars = lanRows;
//
// and registered, with the page's form, in page_table.cpp.
#pragma once

#include <array>
#include <string>

#include "webs/model/web_model.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// The language's code in the names of script, help and button files.
std::string select_lang(const VarEntry& row);

namespace row {

// A hidden field such as "chl", "editRow", "delrow" or "apply", which the page's script sets.
constexpr VarEntry control(std::string_view name) {
    return constant(name, "-1");
}

inline constexpr VarEntry selectLang = value("select_lang", select_lang);
inline constexpr VarEntry selectMsg = value("select_msg", select_lang);
inline constexpr VarEntry selectHelp = value("select_help", select_lang);

}  // namespace row

// The rows of a page of the four menus: file names, the language selector, and then `rows`.
template <typename... Rows>
constexpr auto withCommonRows(Rows... rows) {
    return std::array{row::selectLang,
                      row::selectMsg,
                      row::control("chl"),
                      row::selectHelp,
                      row::u8("language", cfg.language),
                      rows...};
}

}  // namespace qm7
