/*
 * Wraps system calls so that callers need not handle errors: mounts, forks and waits pass through
 * require, which ends the process with a message. Two failures are handed back instead:
 * overwriteFile returns false, and startChild clears isReady when the child ends before it has
 * reported.
 */
#include "system.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/file.h"
#include "base/signals.h"
#include "base/strings.h"

namespace qm7::sim {

void fail(std::string_view message) {
    std::fflush(stdout);
    std::fputs(concat("qm7sim: ", message, "\n").c_str(), stderr);
    // Skips exit handlers, which a forked child would otherwise run a second time for its parent;
    // stdout is flushed by hand for that reason.
    _exit(EXIT_FAILURE);
}

void require(bool worked, std::string_view what) {
    // The reason is read from errno, so the check belongs right at the call that sets it.
    if (!worked) fail(concat("cannot ", what, ": ", std::strerror(errno)));
}

const Path& buildFolder() {
    // Read once and kept, so the answer holds after a change of root.
    static const Path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return folder;
}

bool overwriteFile(const Path& path, std::string_view content) {
    const Fd file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    return file && writeAll(file.get(), content);
}

void mountNew(const char* type, const Path& target, const char* options) {
    require(mount(type, target.c_str(), type, MS_NOSUID, options) == 0,
            concat("mount ", type, " on ", target.native()));
}

void mountBind(const Path& source, const Path& target) {
    require(mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0,
            concat("mount ", source.native(), " on ", target.native()));
}

pid_t forkChild() {
    std::fflush(nullptr);
    const pid_t child = fork();
    require(child >= 0, "start a process");
    if (child == 0) forgetSignals();
    return child;
}

int waitForChild(pid_t child) {
    int status = 0;
    require(retryOnSignal([&] { return waitpid(child, &status, 0); }) == child, "wait for a child");
    // A child killed by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Child startChild(pid_t (*fork)(), const std::function<void(const ReportReady&)>& life) {
    int ends[2];
    // Closed on exec, so that a program started by the child does not hold the pipe open.
    require(pipe2(ends, O_CLOEXEC) == 0, "create a pipe");
    Fd hear(ends[0]), tell(ends[1]);
    const pid_t child = fork();
    if (child == 0) {
        hear.reset();
        // The writing end moves into a temporary and closes right after the byte, so this can be
        // called only once.
        life([&] { require(writeAll(Fd(std::move(tell)).get(), "!"), "report to the parent"); });
    }
    // The parent's copy has to go first: while it is open, the read below would not see the pipe
    // end if the child died.
    tell.reset();
    char word[1];
    // One byte means ready; an end without a byte means that the child is gone.
    return {child, readSome(hear.get(), word) == 1};
}

}  // namespace qm7::sim
