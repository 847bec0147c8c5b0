/*
 * Reports on a board from outside it. The status rows come from files in the live folder, which
 * are read only after the lock on the power post shows that the board runs, and the last part from
 * a command run inside the router. The console log is a kept file, so printing it needs no power.
 */
#include "report.h"

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"
#include "clock.h"
#include "machine.h"

namespace qm7::sim {
namespace {

void printRow(const char* label, std::string_view value) {
    // The copy supplies the terminator that %s needs, and trim drops the newline with which files
    // such as the boot count end.
    std::printf("%-9s%s\n", label, std::string(trim(value)).c_str());
}

}  // namespace

std::string managementUrl(const State& state) {
    return format("http://127.0.0.1:%d/", readNumberFile(state.live(portFile)).value_or(0));
}

int printStatus(const State& state) {
    const bool isOn = state.holderOf(Post::Power).has_value();
    printRow("power", isOn ? "on" : "off");
    if (!isOn) return EXIT_FAILURE;
    printRow("pages", managementUrl(state));
    printRow("clock", readClock(state));
    // The count is published when a boot finishes, so a first boot still under way shows 0.
    printRow("boots", readFile(state.live(bootsFile)).value_or("0"));
    for (const Machine& pc : {pc1, pc2}) {
        printRow(pc.name, readFile(leaseFile(state, pc)).value_or("no lease"));
    }
    return waitForChild(startCommand(state, router, {"/libexec/status"}));
}

void printConsole(const State& state) {
    const auto console = readFile(state.kept(consoleFile), SIZE_MAX);
    if (!console) fail(concat("no board has run in ", state.folder().native()));
    std::fwrite(console->data(), 1, console->size(), stdout);
}

}  // namespace qm7::sim
