#include "board/system_log.h"

#include <csignal>

#include "base/file.h"
#include "base/process.h"
#include "board/daemons.h"
#include "board/record_check.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr uint32_t systemModule = 0x1;  // Of session 0 only.
constexpr uint32_t sessionModules[] = {0x4, 0x2, 0x8, 0x10};

}  // namespace

int log_init() {
    auto& logs = pRomeCfgParam->logCfgParam;
    if (checkReadable(__func__, TabId::Log, &logs) != 0) return 1;

    run({"touch", "/var/syslog"});
    if (logs[0].module & systemModule) enable_log(0, systemModule);
    for (unsigned session = 0; session < std::size(logs); ++session) {
        for (uint32_t module : sessionModules) {
            if (logs[session].module & module) rtl8651a_enableLogging(session, module, 1);
        }
    }
    return 0;
}

void enable_log(unsigned session, uint32_t module) {
    rtl8651a_enableLogging(session, module, 1);
    if (module != systemModule || fileExists(syslogdPidFile)) return;
    runInBackground({"/bin/syslogd"});
    runInBackground({"/bin/klogd"});
}

void disable_log(unsigned session, uint32_t module) {
    rtl8651a_enableLogging(session, module, 0);
    if (module != systemModule) return;
    stopDaemon(syslogdPidFile, SIGTERM);
    stopDaemon(klogdPidFile, SIGTERM);
}

}  // namespace qm7
