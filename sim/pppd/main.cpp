// Stands in for pppd. This process keeps the pid files and takes the signals; a child makes the
// call, and so can take the link away, as the kernel would, when this one is killed.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "base/strings.h"
#include "call.h"

namespace qm7::sim {
namespace {

// The files that name this process, or nothing when another pppd has the modem.
std::optional<std::vector<std::string>> announce(const PppOptions& options) {
    std::vector<std::string> files = options.pidFiles;
    if (options.locksDevice) {
        files.push_back(replaceAll(options.device, "/dev/", "/var/lock/LCK.."));
        if (isRunning(files.back())) {
            std::printf("pppd: Device %s is locked\n", options.device.c_str());
            return std::nullopt;
        }
    }
    for (const std::string& file : files) writePidFile(file);
    return files;
}

int attend(pid_t call, const Fd& orders) {
    int status = 0;
    bool hasOrdered = false;
    while (waitpid(call, &status, WNOHANG) == 0) {
        pollfd signals{signalFd(), POLLIN, 0};
        poll(&signals, 1, -1);
        (void)takeSignal(SIGCHLD);
        for (int signal : {SIGTERM, SIGHUP}) {
            if (takeSignal(signal) && !hasOrdered) hasOrdered = writeAll(orders.get(), "h");
        }
    }
    return status == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int runPppd(const PppOptions& options) {
    watchSignals({SIGTERM, SIGHUP, SIGCHLD});
    int ends[2];
    const auto ownFiles = announce(options);
    if (!ownFiles || pipe2(ends, O_CLOEXEC) != 0) return EXIT_FAILURE;
    Fd readEnd(ends[0]), writeEnd(ends[1]);

    const pid_t call = fork();
    if (call == 0) {
        forgetSignals();
        writeEnd.reset();
        return makeCall(options, readEnd) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    const int status = call < 0 ? EXIT_FAILURE : attend(call, writeEnd);
    for (const std::string& file : *ownFiles) {
        if (readPidFile(file) == getpid()) removeFile(file);
    }
    return status;
}

}  // namespace
}  // namespace qm7::sim

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto options = qm7::sim::readOptions({argv + 1, argv + argc});
    return options ? qm7::sim::runPppd(*options) : EXIT_FAILURE;
}
