#include "base/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>

#include "base/fd.h"

namespace qm7 {
namespace {

volatile sig_atomic_t pending[NSIG];
std::bitset<NSIG> watched;
int wakePipe[2] = {-1, -1};

void wake() {
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], "", 1);  // Full is awake enough.
    errno = error;
}

void note(int signal) {
    pending[signal] = 1;
    wake();
}

void openWakePipe() {
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
}

}  // namespace

void watchSignals(std::initializer_list<int> signals) {
    if (wakePipe[0] < 0) openWakePipe();
    struct sigaction action {};
    action.sa_handler = note;
    sigfillset(&action.sa_mask);
    for (int signal : signals) {
        watched[signal] = true;
        sigaction(signal, &action, nullptr);
    }
}

bool takeSignal(int signal) {
    if (!pending[signal]) return false;
    pending[signal] = 0;
    char drained[64];
    while (readSome(wakePipe[0], drained) > 0) continue;
    if (std::ranges::any_of(pending, [](sig_atomic_t flag) { return flag != 0; })) wake();
    return true;
}

int signalFd() {
    return wakePipe[0];
}

void forgetSignals(std::initializer_list<int> kept) {
    std::bitset<NSIG> keep;
    for (int signal : kept) keep[signal] = true;
    for (int number = 1; number < NSIG; ++number) {
        if (watched[number] && !keep[number]) signal(number, SIG_DFL);
        pending[number] = 0;
    }
    watched &= keep;
    for (int& fd : wakePipe) Fd(std::exchange(fd, -1)).reset();
    // The handlers of the kept signals stay as they are, and only need a pipe to write to.
    if (watched.any()) openWakePipe();
    for (int signal : kept) {
        if (!watched[signal]) watchSignals({signal});
    }
}

}  // namespace qm7
