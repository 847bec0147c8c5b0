#include "board/parental_daemons.h"

#include "base/file.h"
#include "base/pid_file.h"
#include "base/process.h"
#include "base/signals.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

constexpr char updateCheckerPidFile[] = "/var/run/bvUPChecker.pid";
constexpr char settingsFile[] = "/var/bvss_config/bv.conf";

void startOrReload() {
    run({"cp", "/bin/bvss/avedst.dat", "/var/bvss_config"});
    sleepFor(1s);

    if (isRunning(wardproxyPidFile)) {
        run({"busybox", "killall", "-HUP", "wardproxy"});
        sleepFor(1s);
    } else {
        runInBackground({"/bin/bvss/wardproxy", settingsFile});
    }

    if (isRunning(updateCheckerPidFile)) {
        send_signal(updateCheckerPidFile, SIGHUP);
    } else {
        runInBackground({"/bin/bvss/bvUPChecker", settingsFile});
    }

    if (!isRunning(bvdpdPidFile)) runInBackground({"/bin/bvss/bvdpd"});
}

void stop() {
    // By name, which also reaches the children that serve its connections.
    if (isRunning(wardproxyPidFile)) {
        run({"busybox", "killall", "wardproxy"});
        sleepFor(1s);
        run({"busybox", "killall", "-9", "wardproxy"});
    }
    removeFile(wardproxyPidFile);

    send_signal(updateCheckerPidFile, SIGTERM);
    send_signal(bvdpdPidFile, SIG_DISCOVERY_STOP);
}

}  // namespace

void restart_bvss_daemon(bool start) {
    start ? startOrReload() : stop();
}

}  // namespace qm7
