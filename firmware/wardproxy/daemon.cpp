#include "wardproxy/daemon.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/fd.h"
#include "base/signals.h"

namespace qm7 {
namespace {

int daemon_max_proc = 0;
int daemon_cur_proc = 0;

}  // namespace

bool daemon_init(bool stayInForeground, int maxChildren) {
    if (!stayInForeground && daemon(/*nochdir=*/1, /*noclose=*/0) != 0) return false;
    umask(S_IRWXO);
    daemon_max_proc = maxChildren;
    watchSignals({SIGCHLD});
    return signalFd() >= 0;
}

void daemon_reap_child() {
    if (!takeSignal(SIGCHLD)) return;
    while (daemon_cur_proc > 0 && waitpid(-1, nullptr, WNOHANG) > 0) --daemon_cur_proc;
}

bool daemon_has_room() {
    return daemon_cur_proc < daemon_max_proc;
}

pid_t daemon_fork() {
    // Until the child has a signalFd() of its own, its signals would wake the parent.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t pid = fork();
    if (pid > 0) ++daemon_cur_proc;
    if (pid == 0) {
        // Watched and not fatal, so that a child never ends halfway through a shared list.
        forgetSignals({SIG_PROXY_RELOAD, SIG_PROXY_STOP, SIGINT});
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

void daemon_fini() {
    while (daemon_cur_proc > 0 && retryOnSignal([] { return wait(nullptr); }) > 0) {
        --daemon_cur_proc;
    }
}

}  // namespace qm7
