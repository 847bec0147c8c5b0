// Takes the place of base/process.cpp.
#include "base/strings.h"
#include "support/fakes.h"

namespace qm7 {

int run(const CommandLine& command, const RunOptions& options) {
    fake::programs.lines.push_back(join(command, " "));
    return fake::programs.onRun ? fake::programs.onRun(command, options) : 0;
}

bool runInBackground(const CommandLine& command, const RunOptions& options) {
    fake::programs.lines.push_back(join(command, " ") + " &");
    if (fake::programs.onRun) fake::programs.onRun(command, options);
    return true;
}

}  // namespace qm7
