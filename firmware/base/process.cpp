#include "base/process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr int descriptorLimit = 1024;

std::string locate(const std::string& program) {
    if (contains(program, "/")) return program;
    for (const char* folder : {"/bin/", "/sbin/", "/usr/bin/", "/usr/sbin/"}) {
        if (fileExists(folder + program)) return folder + program;
    }
    return "/bin/" + program;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void shedInheritance() {
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd = STDERR_FILENO + 1; fd < descriptorLimit; ++fd) close(fd);
}

bool redirectOutput(const std::string& path) {
    const Fd file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    return file && dup2(file.get(), STDOUT_FILENO) >= 0;
}

[[noreturn]] void become(const CommandLine& command, const RunOptions& options) {
    shedInheritance();
    if (options.newSession) setsid();
    if (options.output.empty() || redirectOutput(options.output)) {
        auto arguments = pointersTo(command);
        if (!options.name.empty()) arguments[0] = const_cast<char*>(options.name.c_str());
        execve(locate(command[0]).c_str(), arguments.data(),
               options.environment ? pointersTo(*options.environment).data() : environ);
    }
    std::perror(command[0].c_str());
    _exit(notStarted);
}

pid_t startChild(const CommandLine& command) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) std::perror(command[0].c_str());
    return child;
}

int exitStatusOf(pid_t child) {
    int status = 0;
    if (child < 0 || retryOnSignal([&] { return waitpid(child, &status, 0); }) < 0) {
        return notStarted;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int run(const CommandLine& command, const RunOptions& options) {
    const pid_t child = startChild(command);
    if (child == 0) become(command, options);
    return exitStatusOf(child);
}

bool runInBackground(const CommandLine& command, const RunOptions& options) {
    const pid_t child = startChild(command);
    if (child == 0) {
        const pid_t grandchild = startChild(command);
        if (grandchild == 0) become(command, options);
        _exit(grandchild < 0 ? notStarted : 0);
    }
    return exitStatusOf(child) == 0;
}

}  // namespace qm7
