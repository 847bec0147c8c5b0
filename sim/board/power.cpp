/*
 * Runs a board from power-on to power-off. powerOn forks a power process that claims the board,
 * fits the flash, enters new namespaces, fills the live folder and forks the supervisor; it then
 * waits for a cut and clears up. Meanwhile the caller copies the console file to the terminal
 * until that process ends or, when detached, until the router has booted. powerOff finds the power
 * process by its post, sends SIGTERM and waits until the post is free.
 */
#include "power.h"

#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../modem/modem.h"
#include "base/address.h"
#include "base/file.h"
#include "base/signals.h"
#include "base/strings.h"
#include "clock.h"
#include "flash.h"
#include "platform/sim/board_files.h"
#include "port_forward.h"
#include "report.h"
#include "supervisor.h"

namespace qm7::sim {
namespace {

using namespace std::chrono_literals;

constexpr auto glance = 10ms;
constexpr auto loginPatience = 3s;

constexpr char namespaceAdvice[] = R"(
The virtual router needs unprivileged user namespaces. Allow them with whichever applies:
  sudo sysctl kernel.unprivileged_userns_clone=1                (Debian)
  sudo sysctl kernel.apparmor_restrict_unprivileged_userns=0    (Ubuntu)
  sudo sysctl user.max_user_namespaces=10000
In a container, start the container with --privileged.)";

void becomeRootOfNewNamespaces() {
    // Read before unshare, since an unmapped user has another id inside the new namespace. For
    // user 1000 the text is "0 1000 1": one id, seen as root inside and as 1000 outside.
    const std::string user = format("0 %u 1", geteuid()), group = format("0 %u 1", getegid());
    // The order is the kernel's rule: an unprivileged process may write gid_map only after
    // setgroups is denied. The new pid namespace takes effect with the next child, so the
    // supervisor becomes its first process.
    if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0 ||
        !overwriteFile("/proc/self/setgroups", "deny") ||
        !overwriteFile("/proc/self/uid_map", user) || !overwriteFile("/proc/self/gid_map", group)) {
        fail(concat("cannot create a user namespace: ", std::strerror(errno), namespaceAdvice));
    }
}

void createLiveFolder(const State& state, int speed, uint16_t port) {
    // Clears what a board that ended without its clean-up may have left behind.
    remove_all(state.liveFolder());
    create_directories(state.live(simwire::kernelFolder) / "proc");
    startClock(state, speed);
    for (const char* fifo : {simwire::powerCutFile, dhcpStartedFile}) {
        require(mkfifo(state.live(fifo).c_str(), secretFile) == 0, "create a FIFO");
    }
    for (const char* log : {consoleFile, switchLogFile}) {
        // The logs are emptied at power-on and not at power-off, so those of the last run can
        // still be read afterwards.
        require(overwriteFile(state.kept(log), ""), "create a log");
    }
    publishFile(state.live(portFile), format("%u\n", port));
}

// The boot script takes it from there.
void installParentalFile(const State& state, const std::string& path) {
    const auto settings = readFile(path);
    require(settings && replaceFile(state.liveFolder() / "bv.conf", *settings, secretFile),
            concat("install ", path));
}

void writeToConsole(const State& state) {
    const Fd nothing = openFile("/dev/null", O_RDONLY);
    // Append mode makes several writers add to the end and not overwrite one another.
    const Fd console = openFile(state.kept(consoleFile), O_WRONLY | O_APPEND);
    dup2(nothing.get(), STDIN_FILENO);
    dup2(console.get(), STDOUT_FILENO);
    dup2(console.get(), STDERR_FILENO);
}

// A daemon may have no console, so the sanitizers write their reports to files.
void printSanitizerReports(const State& state) {
    for (const auto& entry : std::filesystem::directory_iterator(state.liveFolder())) {
        // The stem drops the last extension, so a name such as sanitizer.123 matches.
        if (entry.path().stem() == "sanitizer") {
            std::fputs(readFile(entry.path()).value_or("").c_str(), stdout);
        }
    }
}

// Whether the power was cut; otherwise the supervisor has failed.
bool waitForPowerCut(const Fd& powerCut) {
    for (;;) {
        pollfd events[] = {{powerCut.get(), POLLIN, 0}, {signalFd(), POLLIN, 0}};
        poll(events, std::size(events), -1);
        // The cut is tested before SIGCHLD, so a supervisor that ends at the same moment does not
        // turn a power cut into a failure.
        if (events[0].revents || takeSignal(SIGTERM)) return true;
        if (takeSignal(SIGCHLD)) return false;
    }
}

// The one process of a board that stays in the host's pid namespace, and so can clear up after the
// others. It is ready when the console has begun.
[[noreturn]] void supplyPower(const State& state, const PowerOptions& options,
                              const ReportReady& ready) {
    // In a session of its own, the board does not get the terminal's Ctrl-C. The caller gets it
    // and sends SIGTERM instead.
    setsid();
    umask(022);
    watchSignals({SIGTERM, SIGCHLD});
    // Claimed before anything is changed, so a second `up` on the same folder fails without
    // touching the running board's files.
    if (!takePost(state.openLockFile(), Post::Power)) {
        fail(concat("the board in ", state.folder().native(), " is already on"));
    }
    // Opened before the flash is fitted, so a port in use stops the start before a new board's
    // flash is created.
    Fd listener = listenOnHost(options.port);
    fitFlash(state, options.flashParts);
    becomeRootOfNewNamespaces();
    // An attached board loses power when its caller dies; a detached one is meant to go on without
    // it.
    if (!options.detach) prctl(PR_SET_PDEATHSIG, SIGTERM);
    createLiveFolder(state, options.speed, portOf(listener));
    publishFile(state.live(modemFile), options.modem);
    if (!options.parentalFile.empty()) installParentalFile(state, options.parentalFile);
    // Opening a FIFO for both reading and writing does not wait for a writer, and poll reports no
    // hang-up when one closes.
    const Fd powerCut = openFile(state.live(simwire::powerCutFile), O_RDWR);
    // Done before ready and before the fork, so the caller finds a console to follow and the
    // supervisor inherits it.
    writeToConsole(state);
    ready();

    const pid_t supervisor = forkChild();
    if (supervisor == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        superviseBoard(state, std::move(listener), options.startDaemons);
    }
    // Only the supervisor's side should keep the port open from here on.
    listener.reset();
    const bool wasCut = waitForPowerCut(powerCut);
    // The supervisor is the first process of its pid namespace, so killing it ends the others
    // there too. It is waited for before their files are removed.
    kill(supervisor, SIGKILL);
    waitForChild(supervisor);

    // The reports lie in the live folder, so they must be printed before it is removed.
    printSanitizerReports(state);
    remove_all(state.liveFolder());
    std::puts("board: power off");
    _exit(wasCut ? EXIT_SUCCESS : EXIT_FAILURE);
}

// Whether the router lets in the administrator with no password, asked through the forwarded port
// as a browser would ask: the flash may hold a password, and the firmware may not be running.
bool takesFactoryLogin(const State& state) {
    const auto port = readNumberFile(state.live(portFile));
    const Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!port || !socket) return false;
    const sockaddr_in address = Ipv4(127, 0, 0, 1).socketAddress(*port);
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    // "YWRtaW46" is "admin:".
    if (!writeAll(socket.get(), "GET / HTTP/1.0\r\nAuthorization: Basic YWRtaW46\r\n\r\n")) {
        return false;
    }
    std::string statusLine;
    char text[64];
    // Twelve characters are enough for "HTTP/1.0 200". They may come in pieces, and a server that
    // stays silent for three seconds ends the wait and counts as a refusal.
    for (ssize_t count; statusLine.size() < 12 && waitFor(socket.get(), POLLIN, loginPatience) &&
                        (count = readSome(socket.get(), text)) > 0;) {
        statusLine.append(text, count);
    }
    return statusLine.starts_with("HTTP/1.0 200");
}

// Whether the modem that the board plugs in at boot connects the call that brings up the 3G link.
bool modemDials(const PowerOptions& options) {
    if (options.modem == "none") return false;
    const auto modem = readModemWords(splitWords(options.modem));
    return modem && modem->connects();
}

// Says only what holds for the board that has started.
void printWelcome(const State& state, const PowerOptions& options) {
    // The login is tried only when the daemons were started, as otherwise nothing is expected to
    // answer.
    const bool factoryLogin = options.startDaemons && takesFactoryLogin(state);
    std::printf("\nThe router is at %s%s\n", managementUrl(state).c_str(),
                factoryLogin ? " (factory login: admin, with no password)" : "");
    if (options.startDaemons && modemDials(options)) {
        std::puts("Dialling 3G takes about half a minute of its time; then the PCs can browse.");
    }
    std::puts("");
}

void copyNewText(const Fd& console, FILE* output) {
    char text[4096];
    // Stops at the present end of the file. The descriptor keeps its position, so the next call
    // goes on with what was written since.
    for (ssize_t count; (count = readSome(console.get(), text)) > 0;) {
        std::fwrite(text, 1, count, output);
    }
}

int attend(const State& state, pid_t power, const PowerOptions& options) {
    const bool detach = options.detach;
    const Fd console = openFile(state.kept(consoleFile), O_RDONLY);
    bool hasBooted = false;
    int status = 0;
    while (waitpid(power, &status, WNOHANG) == 0) {
        // Only passes the request on. The loop continues until the power process has cleared up
        // and ended, so its last console lines are still shown.
        if (takeSignal(SIGINT) || takeSignal(SIGTERM) || takeSignal(SIGHUP)) kill(power, SIGTERM);
        if (!detach) copyNewText(console, stdout);
        // The file appears once the router has booted; the flag keeps the welcome from being
        // printed again.
        if (!hasBooted && exists(state.live(bootsFile))) {
            hasBooted = true;
            printWelcome(state, options);
            if (detach) return EXIT_SUCCESS;
        }
        (void)waitFor(signalFd(), POLLIN, hasBooted ? 5 * glance : glance);
        (void)takeSignal(SIGCHLD);
    }
    // Fetches what was written between the last copy and the end. A detached caller gets here only
    // if the board ended before it booted, so the whole console goes to stderr as the explanation.
    copyNewText(console, detach ? stderr : stdout);
    // A detached start that worked has already returned from the loop, so here it is always a
    // failure.
    return status == 0 && !detach ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int powerOn(const State& state, const PowerOptions& options) {
    // The board may outlive its caller, and must not keep the caller's pipes open.
    closefrom(STDERR_FILENO + 1);
    create_directories(state.folder());
    // Watched before the fork, so that a child that ends at once is not missed.
    watchSignals({SIGINT, SIGTERM, SIGHUP, SIGCHLD});
    const auto [power, hasStarted] = startChild(
        forkChild, [&](const ReportReady& ready) { supplyPower(state, options, ready); });
    // If the board did not start, the caller ends with the exit status of the power process.
    return hasStarted ? attend(state, power, options) : waitForChild(power);
}

void powerOff(const State& state) {
    const auto power = state.holderOf(Post::Power);
    if (!power) return;
    // ESRCH means that the process ended after it was looked up, which is the wanted result. The
    // wait below compares with this pid, so a board started in the meantime does not prolong it.
    require(kill(*power, SIGTERM) == 0 || errno == ESRCH, "cut the power");
    while (state.holderOf(Post::Power) == power) poll(nullptr, 0, glance.count());
}

}  // namespace qm7::sim
