#include "webs/pages/markup.h"

#include "base/strings.h"

namespace qm7 {
namespace {

// `entry` is the name of the row's entry, which the page posts with the row's number.
std::string iconLink(const std::string& call, std::string_view entry, const char* image, int height,
                     const char* label) {
    return format(
        "<a href=\"javascript:%s\" data-entry=\"%.*s\"><img src=\"%s\" width=\"15\" "
        "height=\"%d\" border=\"0\" alt=\"%s\"></a>",
        call.c_str(), static_cast<int>(entry.size()), entry.data(), image, height, label);
}

std::string editLink(const std::string& call, std::string_view entry) {
    return iconLink(call, entry, "edit.gif", 17, "edit");
}

}  // namespace

std::string changedhcnamechar(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == ' ') {
            escaped += "&nbsp;";
        } else if (contains("<>\"'&", {&c, 1})) {
            appendf(escaped, "&#%d;", c);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string scriptRowField(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        const bool special = isControl(c) || contains(",\\<>\"'&", {&c, 1});
        escaped += special ? format("&#%d;", c) : std::string(1, c);
    }
    return escaped;
}

std::string tableText(std::string_view markup) {
    return concat(R"(<font face="Arial" size="2" color="#000000">)", markup, "</font>");
}

std::string textCells(std::initializer_list<std::string_view> markup) {
    std::string cells;
    for (std::string_view piece : markup) cells += concat("<td>", tableText(piece), "</td>");
    return cells;
}

std::string show_del_icon(int row, std::string_view entry) {
    return iconLink(format("del_row(%d)", row), entry, "delet.gif", 18, "delete");
}

std::string show_edit_icon(int row, std::string_view entry) {
    return editLink(format("edit_row(%d)", row), entry);
}

std::string show_edit_icon1(int row, int second, std::string_view entry) {
    return editLink(format("edit_row(%d, %d)", row, second), entry);
}

}  // namespace qm7
