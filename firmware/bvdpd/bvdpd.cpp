#include "bvdpd/bvdpd.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "bvdpd/bvCheckClient.h"
#include "bvss/bvrqRequestQueue.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

constexpr auto wakeUpPeriod = 100s;
constexpr size_t maxChildren = requestSlots;

struct Child {
    pid_t pid;
    MessageItem request;
};

[[noreturn]] void Child_Process(const MessageItem& request) {
    forgetSignals();
    if (const auto client = Ipv4::parse(request.address)) {
        bvdp_CheckClientInfo(*client, request.type);
    }
    _exit(EXIT_SUCCESS);
}

// Signals coalesce, so one may stand for several requests: the queue is what counts.
void startWaitingRequests(std::vector<Child>& children) {
    while (children.size() < maxChildren) {
        const auto request = bvrq_GetLastItem();
        if (!request) return;
        const pid_t pid = fork();
        if (pid == 0) Child_Process(*request);
        if (pid > 0) {
            children.push_back({pid, *request});
        } else {
            bvrq_DeleteLastItem(*request);
        }
    }
}

// The parent frees the slots, so that a request can be made again however its child ended.
void Signal_Child(std::vector<Child>& children) {
    std::erase_if(children, [](const Child& child) {
        if (waitpid(child.pid, nullptr, WNOHANG) == 0) return false;
        bvrq_DeleteLastItem(child.request);
        return true;
    });
}

void serveUntilStopped() {
    std::vector<Child> children;
    while (!takeSignal(SIG_DISCOVERY_STOP) && !takeSignal(SIGUSR1)) {
        for (int wakeUp : {SIG_DISCOVERY_REQUEST, SIGHUP, SIGCHLD}) (void)takeSignal(wakeUp);
        Signal_Child(children);
        startWaitingRequests(children);
        sleepUnlessSignalled(wakeUpPeriod);
    }
}

}  // namespace

int DiscoveryDaemon() {
    // The pid file comes last: it tells the others that they may queue and signal.
    watchSignals({SIG_DISCOVERY_STOP, SIGUSR1, SIG_DISCOVERY_REQUEST, SIGHUP, SIGCHLD});
    const int queue = SetupshareMem(true);
    if (queue < 0) {
        std::perror("bvdpd: request queue");
        return EXIT_FAILURE;
    }
    const bool announced = writePidFile(bvdpdPidFile);
    if (announced) {
        serveUntilStopped();
        removeFile(bvdpdPidFile);
    } else {
        std::perror(bvdpdPidFile);
    }
    DetachshareMem(queue);
    return announced ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace qm7
