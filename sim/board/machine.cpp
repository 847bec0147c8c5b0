/*
 * Makes each machine from Linux namespaces that one holder process keeps alive, and runs commands
 * in them by joining that holder. The holder sets up its namespaces, takes its post through the
 * lock file and then waits for signals. becomeCommand finds the holder by its post, enters its
 * namespaces, adjusts the environment and executes the program. The router's holder is the first
 * process of its own pid namespace, so the kernel kills the rest of that namespace when it ends.
 */
#include "machine.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/file.h"
#include "base/strings.h"
#include "router_root.h"

namespace qm7::sim {
namespace {

bool isRouter(const Machine& machine) {
    return machine.post == Post::Router;
}

Path namespaceOf(pid_t process, const char* kind) {
    return format("/proc/%d/ns/%s", process, kind);
}

bool sharesNamespace(pid_t process, const char* kind) {
    std::error_code unknown;
    // An error gives false, so a namespace that cannot be compared counts as a different one.
    return equivalent(namespaceOf(process, kind), Path("/proc/self/ns") / kind, unknown);
}

// The child is the first process of a new pid namespace; later children are not.
pid_t forkInit() {
    const Fd own = openFile("/proc/self/ns/pid", O_RDONLY);
    require(unshare(CLONE_NEWPID) == 0, "create a pid namespace");
    const pid_t child = forkChild();
    // unshare affects where later children go, not this process. Without this step the next
    // children of the caller would also land in the router's pid namespace.
    if (child != 0) require(setns(own.get(), CLONE_NEWPID) == 0, "return to the pid namespace");
    return child;
}

// A host sees the user's files, but asks only its own name server.
void mountResolver(const State& state, const Machine& host) {
    const Path servers = state.liveFolder() / concat(host.name, ".resolv.conf");
    require(overwriteFile(servers, ""), "create a resolver file");
    mountBind(servers, "/etc/resolv.conf");
    if (fileExists("/etc/nsswitch.conf")) {
        mountBind(buildFolder() / "sim/hosts/nsswitch.conf", "/etc/nsswitch.conf");
    }
}

sigset_t initSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    sigaddset(&signals, SIGTERM);
    return signals;
}

[[noreturn]] void holdMachine(const State& state, const Machine& machine,
                              const ReportReady& ready) {
    const sigset_t signals = initSignals();
    // Blocked signals stay pending until sigwaitinfo takes them, so a SIGTERM that comes during
    // the set-up is acted on in the loop below.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    prctl(PR_SET_NAME, isRouter(machine) ? "init" : machine.name);
    require(unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWUTS) == 0, "create namespaces");
    unshareNetwork();
    require(sethostname(machine.name, std::strlen(machine.name)) == 0, "name the machine");
    Fd lockFile = state.openLockFile();  // Out of reach from the router's root.
    isRouter(machine) ? enterRouterRoot(state) : mountResolver(state, machine);
    // The post is taken last, so a process that looks up the holder finds namespaces that are
    // ready to join.
    require(takePost(std::move(lockFile), machine.post), "announce the machine");
    ready();
    while (sigwaitinfo(&signals, nullptr) != SIGTERM) {
        // Several SIGCHLD can merge into one, so one wake-up reaps as many ended children as there
        // are. Orphans of the router's pid namespace end up here too, as their parent becomes its
        // init.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    _exit(EXIT_SUCCESS);
}

// All are opened first: once the mount namespace is joined, /proc is another one.
void joinMachine(pid_t holder) {
    std::vector<Fd> namespaces;
    // The user namespace comes first, because joining it gives the capabilities that the others
    // ask for.
    for (const char* kind : {"user", "ipc", "uts", "net", "pid", "mnt"}) {
        // The kernel refuses to let a process re-enter its own user namespace, so shared ones must
        // be skipped.
        if (sharesNamespace(holder, kind)) continue;
        namespaces.push_back(openFile(namespaceOf(holder, kind), O_RDONLY));
        require(bool(namespaces.back()), "reach the machine");
    }
    for (const Fd& one : namespaces) require(setns(one.get(), 0) == 0, "enter the machine");
}

void useRouterEnvironment() {
    clearenv();
    setenv("PATH", "/bin:/sbin", 1);
    setenv("HOME", "/", 1);
}

void useHostEnvironment(const Path& workingFolder) {
    const char* path = getenv("PATH");
    setenv("PATH", concat(path ? path : "/usr/bin:/bin", ":/usr/sbin:/sbin").c_str(), 1);
    // The user's proxies cannot be reached from here.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy"}) {
        unsetenv(name);
        unsetenv(toUpper(name).c_str());
    }
    std::error_code stayInRoot;
    // Joining a mount namespace moves the process to its root, so the folder is entered again by
    // its path. If that fails, the command runs in the root.
    current_path(workingFolder, stayInRoot);
}

[[noreturn]] void execute(const CommandLine& command) {
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    // Returns only on failure. The argument array has to end with the null pointer added above.
    execvp(arguments[0], arguments.data());
    std::perror(arguments[0]);
    _exit(notStarted);
}

}  // namespace

Path leaseFile(const State& state, const Machine& pc) {
    return state.liveFolder() / concat(pc.name, ".lease");
}

void unshareNetwork() {
    require(unshare(CLONE_NEWNET) == 0, "create a network namespace");
    // A new namespace inherits these from the host. A kernel without IPv6 lacks the first.
    overwriteFile("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1");
    overwriteFile("/proc/sys/net/ipv4/conf/default/rp_filter", "0");
    overwriteFile("/proc/sys/net/ipv4/conf/all/rp_filter", "0");
    overwriteFile("/proc/sys/net/ipv4/ip_forward", "0");
}

pid_t startMachine(const State& state, const Machine& machine) {
    const auto [holder, isReady] =
        startChild(isRouter(machine) ? forkInit : forkChild,
                   [&](const ReportReady& ready) { holdMachine(state, machine, ready); });
    if (!isReady) fail(concat(machine.name, " did not start"));
    return holder;
}

bool joinNamespace(pid_t holder, const char* kind) {
    return setns(openFile(namespaceOf(holder, kind), O_RDONLY).get(), 0) == 0;
}

void becomeCommand(const State& state, const Machine& machine, const CommandLine& command) {
    const auto holder = state.holderOf(machine.post);
    if (!holder) fail(concat(machine.name, " is not running"));
    std::error_code unknown;
    // Must be read before joinMachine, which changes the working folder.
    const Path workingFolder = std::filesystem::current_path(unknown);
    // Also asked before joining, while /proc still shows the holder under the pid known here.
    const bool needsChild = !sharesNamespace(*holder, "pid");

    joinMachine(*holder);
    isRouter(machine) ? useRouterEnvironment() : useHostEnvironment(workingFolder);
    // Joining a pid namespace moves only the children.
    if (needsChild) {
        if (const pid_t child = forkChild()) {
            signal(SIGINT, SIG_IGN);  // Ctrl-C is for the command, which may be a shell.
            // The parent stays outside the pid namespace just to pass on the exit status; the
            // child goes on to execute the command.
            _exit(waitForChild(child));
        }
        // If the waiting parent is killed, the command goes with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
    execute(command);
}

pid_t startCommand(const State& state, const Machine& machine, const CommandLine& command) {
    const pid_t child = forkChild();
    // becomeCommand does not return, so only the parent reaches the next line.
    if (child == 0) becomeCommand(state, machine, command);
    return child;
}

}  // namespace qm7::sim
