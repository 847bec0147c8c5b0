#include "board/daemons.h"

#include <signal.h>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/strings.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

constexpr char searchPath[] = "PATH=/bin:/sbin";
constexpr char universalTime[] = "TZ=std+00:00:00";

}  // namespace

std::string pppdPidFile(unsigned unit) {
    return format("/var/run/pppd%u.pid", unit);
}

int runProgram(const CommandLine& command) {
    RunOptions options;
    options.environment = std::vector<std::string>{searchPath};
    return runInBackground(command, options) ? 0 : -1;
}

int do_exec(const CommandLine& command) {
    RunOptions options;
    options.environment = std::vector<std::string>{searchPath, universalTime};
    options.newSession = true;
    return runInBackground(command, options) ? 0 : -1;
}

int do_kill(const std::string& pidFile) {
    if (!fileExists(pidFile)) return -1;
    if (const auto pid = readPidFile(pidFile)) {
        kill(*pid, SIGTERM);
        kill(*pid, SIGQUIT);
        sleepFor(1s);
        kill(*pid, SIGKILL);
    }
    removeFile(pidFile);
    return 0;
}

void stopDaemon(const std::string& pidFile, int signal) {
    send_signal(pidFile, signal);
    removeFile(pidFile);
}

}  // namespace qm7
