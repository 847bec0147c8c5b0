#include "board/link.h"

#include <cstdio>
#include <utility>

#include "base/file.h"
#include "base/strings.h"

namespace qm7 {

void Link::log(std::string_view text) const {
    if (!logFile.empty()) appendToFile(logFile, text);
}

void Link::report(const std::string& text) const {
    std::fputs(text.c_str(), stdout);
    log(text);
}

void Link::check(std::string_view operation, int result) const {
    if (result != 0) report(concat(operation, ": ret ", std::to_string(result), "\n"));
}

std::optional<int> runSteps(Steps steps, Link& link) {
    for (Step step : steps) {
        step(link);
        if (link.earlyResult) break;
    }
    return std::exchange(link.earlyResult, std::nullopt);
}

}  // namespace qm7
