/*
 * Carries one call through its life: wait for the unit's lock, dial if there is a modem, bring the
 * link up, wait for an end, and take it down again. Hooks and the chat scripts run as child
 * processes along the way. The orders pipe is watched both while a script runs and while the link
 * is up, and how it ends decides whether the farewell hook and script run.
 */
#include "call.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "../board/state.h"
#include "base/address.h"
#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"

namespace qm7::sim {
namespace {

// The provider's side of every call.
constexpr const char* offeredAddresses[] = {"203.0.113.10", "203.0.113.138"};
constexpr char peerAddress[] = "203.0.113.1";
constexpr char peerMac[] = "02:00:00:00:03:01";
constexpr char firstDns[] = "198.51.100.53";
constexpr char secondDns[] = "198.51.100.54";
constexpr unsigned firstSessionId = 100;

constexpr char scriptLog[] = "/var/ppp/connect-errors";

// A modem may come with an address of its own network; the other calls get the provider's.
std::string offeredAddress(const PppOptions& options) {
    // Without a device this is no modem call, and the modem's file has no say in the address.
    const std::string modem = options.device.empty() ? "" : readFile(modemFile).value_or("");
    for (std::string_view word : splitWords(modem)) {
        if (Ipv4::parse(word)) return std::string(word);
    }
    // Units share the addresses in turn: with two of them, unit 0 gets the first, unit 1 the
    // second and unit 2 the first again.
    return offeredAddresses[options.unit % std::size(offeredAddresses)];
}

class Call {
public:
    // Keeps references to both arguments, so they must outlive the call.
    Call(const PppOptions& options, const Fd& orders)
        : options_(options),
          orders_(orders),
          unit_(std::to_string(options.unit)),
          local_(options.localAddress) {
        if (local_.empty()) local_ = offeredAddress(options);
    }

    // False means that the link never came up; once it has, the result is true however the call
    // ends. The lock is held until this returns, so the next call of the same unit starts only
    // after the clearing up.
    bool make() {
        // The call that this one replaces may still be clearing up.
        const Fd line = lockFile("/var/lock/ppp" + unit_);
        // An order may have come during the wait for the lock, and then there is no point in
        // dialling.
        if (isCalledOff() || (!options_.device.empty() && !dial())) return false;
        if (run({"ppp-link", "up", unit_, local_, peerAddress}) != 0) return false;
        std::printf("pppd: ppp%s is up with %s, as user %s\n", unit_.c_str(), local_.c_str(),
                    options_.user.c_str());
        runHook("/etc/ppp/ip-up");

        const std::string readyFile = concat("/var/run/ppp", unit_, ".ready");
        // The file exists just as long as the link is up and waiting for its end.
        publishFile(readyFile, "");
        const bool isOrderly = waitForEnd();
        removeFile(readyFile);

        // The link goes in either case, but the hook and the disconnect script are for an end in
        // good order. A port is open only if the call was dialled.
        run({"ppp-link", "down", unit_});
        if (isOrderly) runHook("/etc/ppp/ip-down");
        if (isOrderly && port_) runScript(options_.disconnectScript);
        std::printf("pppd: ppp%s is down\n", unit_.c_str());
        return true;
    }

private:
    // Only looks whether the pipe has something and does not read it, so an order noticed here
    // remains for later checks.
    bool isCalledOff() const { return waitFor(orders_.get(), POLLIN, {}); }

    bool dial() {
        port_ = openFile(options_.device, O_RDWR | O_NOCTTY);
        if (!port_) {
            std::perror(concat("pppd: ", options_.device).c_str());
            return false;
        }
        // Drops what an earlier call left in the line's buffers, lest the script take it for an
        // answer to its own commands.
        tcflush(port_.get(), TCIOFLUSH);
        const bool isConnected = runScript(options_.connectScript);
        // Done before the result is judged, since the log can hold a reading even when the script
        // failed.
        publishSignalQuality();
        if (!isConnected) std::puts("pppd: Connect script failed");
        return isConnected;
    }

    // The script echoes the modem's answers into its log.
    static void publishSignalQuality() {
        constexpr std::string_view label = "+CSQ: ";
        const std::string log = readFile(scriptLog).value_or("");
        for (std::string_view line : splitLines(log)) {
            if (const size_t at = line.find(label); at != line.npos) {
                // From "+CSQ: 24, 99" the file gets "24, 99". Each match overwrites the one
                // before, so the last reading in the log stands.
                publishFile("/var/ppp/CSQ", trim(line.substr(at + label.size())));
            }
        }
    }

    // With the modem as its input and output. An order from pppd cuts it short.
    bool runScript(const std::string& script) const {
        const pid_t child = fork();
        if (child == 0) {
            dup2(port_.get(), STDIN_FILENO);
            dup2(port_.get(), STDOUT_FILENO);
            // The log is emptied for each script and holds the output of the latest alone.
            dup2(openFile(scriptLog, O_WRONLY | O_CREAT | O_TRUNC).get(), STDERR_FILENO);
            // The exec makes the script's command take the shell's place, so that a kill hits the
            // command itself and not a shell waiting for it.
            execl("/bin/sh", "sh", "-c", concat("exec ", script).c_str(), nullptr);
            _exit(notStarted);
        }
        int status = -1;
        // Checks for the child's end and for an order in turn, every 5 ms. After a kill the loop
        // goes on until the child is reaped, so none is left as a zombie.
        while (child > 0 && waitpid(child, &status, WNOHANG) == 0) {
            if (isCalledOff()) kill(child, SIGKILL);
            poll(nullptr, 0, 5);
        }
        // A failed fork leaves -1, and a killed script has a nonzero status, so both count as
        // failure.
        return status == 0;
    }

    // False when pppd was killed. An unplugged modem ends the call as an order does.
    bool waitForEnd() const {
        // No events are asked for on the port, because poll reports a hang-up or an error there
        // anyway.
        pollfd events[] = {{orders_.get(), POLLIN, 0}, {port_.get(), 0, 0}};
        retryOnSignal([&] { return poll(events, std::size(events), -1); });
        char order[1];
        // Reading takes the order off the pipe; left there, it would make runScript() kill the
        // disconnect script at once. An end of the pipe reads as 0 and gives false.
        return events[1].revents != 0 || readSome(orders_.get(), order) > 0;
    }

    // Passes the call's details by position. For PPPoE the session id is 100 plus the unit, so
    // unit 2 reports 102, and the last word is the unit in place of the second DNS server.
    void runHook(const char* hook) const {
        const bool pppoe = options_.isPppoe;
        run({hook, "ppp" + unit_, options_.device.empty() ? "eth0" : options_.device, "115200",
             std::to_string(pppoe ? firstSessionId + options_.unit : 0), local_, peerAddress,
             pppoe ? peerMac : "00:00:00:00:00:00", firstDns, pppoe ? unit_ : secondDns});
    }

    const PppOptions& options_;
    const Fd& orders_;
    const std::string unit_;
    std::string local_;
    Fd port_;
};

}  // namespace

bool makeCall(const PppOptions& options, const Fd& orders) {
    return Call(options, orders).make();
}

}  // namespace qm7::sim
