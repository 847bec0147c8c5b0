// The rule scheduler. It does nothing until webs arms it.
#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "ruletimer/scheduler.h"

int main() {
    using namespace qm7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    watchSignals({SIG_RULE_ARM, SIG_RULE_RESET, SIG_RULE_STOP, SIGTERM});
    writePidFile(ruletimerPidFile, "");

    Scheduler scheduler;
    for (;;) {
        Scheduler::sleepUntilNextMinute();
        if (takeSignal(SIGTERM)) break;
        if (takeSignal(SIG_RULE_STOP)) scheduler.stop_signal();
        // Taken in the reverse of the order in which webs sends them, so that arming never
        // overtakes its reset.
        const bool arm = takeSignal(SIG_RULE_ARM);
        if (takeSignal(SIG_RULE_RESET)) scheduler.reset_signal();
        if (arm && (pRomeCfgParam || attachRecord())) scheduler.start_signal();
        scheduler.wake();
    }
    removeFile(ruletimerPidFile);
    return EXIT_FAILURE;
}
