#include "base/pid_file.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"

namespace qm7 {

bool writePidFile(const std::string& path, std::string_view ending) {
    return replaceFile(path, concat(std::to_string(getpid()), ending));
}

std::optional<pid_t> readPidFile(const std::string& path) {
    const auto pid = readNumberFile(path);
    return pid > 0 ? pid : std::nullopt;
}

bool isRunning(const std::string& pidFile) {
    const auto pid = readPidFile(pidFile);
    return pid && (kill(*pid, 0) == 0 || errno == EPERM);
}

int send_signal(const std::string& pidFile, int signal, const char* label) {
    const auto pid = readPidFile(pidFile);
    if (!pid) return -1;
    std::printf("%s %d\n", label, *pid);
    kill(*pid, signal);
    return 0;
}

}  // namespace qm7
