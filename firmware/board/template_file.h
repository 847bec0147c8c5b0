// Configuration files of outside daemons that are filled from a template of the device image.
#pragma once

#include <string>
#include <string_view>

#include "base/strings.h"

namespace qm7 {

// `replace` is given each line with its line end, and returns what is to stand in its place.
template <typename Replace>
std::string fillTemplate(std::string_view text, Replace replace) {
    std::string filled;
    for (std::string_view line : splitLines(text)) filled += replace(concat(line, "\n"));
    return filled;
}

// What a setting may contribute to such a file without adding a line to it.
inline std::string_view firstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace qm7
