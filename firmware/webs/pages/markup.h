// Small pieces of markup that the list pages share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qm7 {

// For a name that the owner or a client chose: like htmlEscape, and its spaces do not break.
std::string changedhcnamechar(std::string_view text);

// For one field of a script row such as rDat[0] = "a,b,c". The page's script splits the row at its
// commas and then decodes the character references.
std::string scriptRowField(std::string_view text);

// Markup in the font of the lists, and one table cell of that kind for each piece.
std::string tableText(std::string_view markup);
std::string textCells(std::initializer_list<std::string_view> markup);

// Links that call the page's del_row and edit_row scripts. They carry `entry`, the row's entryName
// (webs/pages/entry_name.h), for the script to post beside the row's number.
std::string show_del_icon(int row, std::string_view entry);
std::string show_edit_icon(int row, std::string_view entry);
std::string show_edit_icon1(int row, int second, std::string_view entry);

}  // namespace qm7
