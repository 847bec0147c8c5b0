// The files of webs/www, which embed.py builds into the program.
#pragma once

#include <span>
#include <string_view>

#include "webs/http/request.h"

namespace qm7 {

struct EmbeddedFile {
    std::string_view name;
    std::string_view data;
    Level level;
};

// In the order of files.txt.
extern const std::span<const EmbeddedFile> embeddedFiles;

}  // namespace qm7
