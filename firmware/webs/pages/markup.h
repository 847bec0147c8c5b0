// Small pieces of markup that the list pages share.
#pragma once

#include <string>
#include <string_view>

namespace qm7 {

// For a name that the owner or a client chose: like htmlEscape, and its spaces do not break.
std::string changedhcnamechar(std::string_view text);

// Links that call the page's del_row and edit_row scripts.
std::string show_del_icon(int row);
std::string show_edit_icon(int row);
std::string show_edit_icon1(int row, int second);

}  // namespace qm7
