// What all of qm7sim needs of the host: where the build is, mounts, children, and giving up.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qm7::sim {

using Path = std::filesystem::path;

// Prints the message and ends this process. Safe in a forked child.
[[noreturn]] void fail(std::string_view message);
// Fails with "cannot WHAT" and the system's reason, unless the call worked.
void require(bool worked, std::string_view what);

// The folder that holds qm7sim, image/ and sim/.
const Path& buildFolder();

// Writes in place, as files under /proc and bind-mounted files need.
bool overwriteFile(const Path& path, std::string_view content);

void mountNew(const char* type, const Path& target, const char* options = "");
void mountBind(const Path& source, const Path& target);

// fork(2) for a child that runs on without exec: no buffered output or noted signal goes with it.
pid_t forkChild();
// The child's exit status, or 128 plus the signal that ended it.
int waitForChild(pid_t child);

struct Child {
    pid_t pid;
    bool isReady;
};

using ReportReady = std::function<void()>;

// Runs `life`, which never returns, in a child made by `fork`, and waits until the child has
// called the function that it is given, or has ended.
Child startChild(pid_t (*fork)(), const std::function<void(const ReportReady&)>& life);

}  // namespace qm7::sim
