/*
 * Runs a powered board as an endless loop around poll. After leaving the host's mounts and network
 * it forks the port forwarder, starts the hosts and boots the router. From then on it reacts to
 * two things: children that end, which may finish a boot or call for a new one, and notes in the
 * DHCP FIFO, which send PCs without a lease asking again. The Supervisor tells ended children
 * apart by the pids it stored when it started them.
 */
#include "supervisor.h"

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <cstdio>

#include "base/file.h"
#include "base/signals.h"
#include "base/strings.h"
#include "flash.h"
#include "machine.h"
#include "port_forward.h"

namespace qm7::sim {
namespace {

std::string hostScript(const char* name) {
    return buildFolder() / "sim/hosts" / name;
}

void runHostScript(const CommandLine& command) {
    // This is process 1 of the board, so giving up here ends the whole board.
    if (run(command) != 0) fail(concat(command[0], " failed"));
}

// The LAN's bridge lives in this process's network, out of every machine's sight.
void leaveHost() {
    require(unshare(CLONE_NEWNS) == 0, "create a mount namespace");
    // Without this, mounts made here could spread to the host through shared mounts, so it
    // precedes the new /proc.
    require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "detach the mounts");
    // The inherited /proc still shows the pids of the namespace it was mounted from.
    mountNew("proc", "/proc");
    unshareNetwork();
}

class Supervisor {
public:
    Supervisor(const State& state, bool startDaemons)
        : state_(state), startDaemons_(startDaemons) {}

    void startHosts() {
        const pid_t first = startMachine(state_, pc1), second = startMachine(state_, pc2);
        internetHolder_ = startMachine(state_, internet);
        runHostScript({hostScript("connect-pcs"), std::to_string(first), std::to_string(second)});
        if (waitForChild(startCommand(state_, internet,
                                      {hostScript("internet"), buildFolder() / "sim/qm7internet",
                                       state_.liveFolder()})) != 0) {
            fail("the internet host did not start");
        }
    }

    void bootRouter() {
        // The leases of the previous boot are removed before the new router starts, so a lease
        // file found later cannot stem from it.
        for (Pc& pc : pcs_) replug(pc);
        init_ = startMachine(state_, router);
        runHostScript({hostScript("connect-router"), std::to_string(init_),
                       std::to_string(internetHolder_), boardMac.str()});
        // Not waited for, so that the loop can notice a restart during the boot; reapChildren
        // picks up its end.
        bootScript_ = startCommand(state_, router, {"/etc/rc", startDaemons_ ? "all" : "hardware"});
    }

    void reapChildren() {
        int status = 0;
        // One SIGCHLD may stand for several ended children, so it reaps until none is left.
        // Orphans that process 1 inherits are collected here too and match neither pid.
        for (pid_t child; (child = waitpid(-1, &status, WNOHANG)) > 0;) {
            if (child == bootScript_) finishBoot(status);
            // bootRouter replaces both stored pids, so a boot script of the old router that is
            // reaped after this is ignored.
            if (child == init_) {
                std::puts("board: restarting");
                bootRouter();
            }
        }
    }

    void hurryDhcpClients() {
        for (Pc& pc : pcs_) {
            if (!exists(leaseFile(state_, pc.machine))) replug(pc);
        }
    }

private:
    struct Pc {
        Machine machine;
        const char* wantedAddress;  // Granted when the pool has it, as the factory pool does.
        pid_t dhcpClient = 0;
    };

    // As when its link drops and returns: the PC forgets its address and asks for one at once.
    void replug(Pc& pc) {
        // The test matters: kill with pid 0 would hit this process's whole group. Killing comes
        // before the removal, and the new client starts after it, so its lease is not the one
        // deleted.
        if (pc.dhcpClient) kill(pc.dhcpClient, SIGKILL);
        remove(leaseFile(state_, pc.machine));
        pc.dhcpClient = startCommand(
            state_, pc.machine,
            {hostScript("dhcp-client"), pc.wantedAddress, leaseFile(state_, pc.machine)});
    }

    void finishBoot(int status) {
        // Covers a script reaped before its init. The router's lock went with its holder, so a
        // free post means a restart, and the script's status must not end the board as a failed
        // boot would.
        const bool cutShortByRestart = !state_.holderOf(Post::Router);
        if (cutShortByRestart) return;
        if (status != 0) fail("the boot script failed");
        std::puts("board: booted");
        publishFile(state_.live(bootsFile), format("%d\n", ++boots_));
    }

    const State& state_;
    const bool startDaemons_;
    std::array<Pc, 2> pcs_{{{pc1, "192.168.0.100"}, {pc2, "192.168.0.101"}}};
    // Zero until started, which matches no child, as the reaping loop passes on only pids above 0.
    pid_t internetHolder_ = 0, init_ = 0, bootScript_ = 0;
    int boots_ = 0;
};

}  // namespace

void superviseBoard(const State& state, Fd forwardedPort, bool startDaemons) {
    leaveHost();
    if (forkChild() == 0) forwardConnections(state, forwardedPort);
    // The forwarder has its own copy; this process does not use the port.
    forwardedPort.reset();

    watchSignals({SIGCHLD});
    // Opened for writing as well, the FIFO never reports a hang-up when the DHCP server closes its
    // end, which would keep poll from sleeping. Non-blocking, because the loop reads it after
    // every wake-up, also when it is empty.
    const Fd dhcpStarted = openFile(state.live(dhcpStartedFile), O_RDWR | O_NONBLOCK);
    Supervisor supervisor(state, startDaemons);
    supervisor.startHosts();
    supervisor.bootRouter();
    for (;;) {
        pollfd events[] = {{signalFd(), POLLIN, 0}, {dhcpStarted.get(), POLLIN, 0}};
        poll(events, std::size(events), -1);
        if (takeSignal(SIGCHLD)) supervisor.reapChildren();
        // Up to 16 waiting notes are taken at once, so a burst of server starts causes one round
        // of requests.
        if (char notes[16]; readSome(dhcpStarted.get(), notes) > 0) supervisor.hurryDhcpClients();
    }
}

}  // namespace qm7::sim
