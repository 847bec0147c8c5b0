#include "board/system_log.h"

#include "base/process.h"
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
    if (logs[0].module & systemModule) {
        rtl8651a_enableLogging(0, systemModule, 1);
        runInBackground({"/bin/syslogd"});
        runInBackground({"/bin/klogd"});
    }
    for (unsigned session = 0; session < std::size(logs); ++session) {
        for (uint32_t module : sessionModules) {
            if (logs[session].module & module) rtl8651a_enableLogging(session, module, 1);
        }
    }
    return 0;
}

}  // namespace qm7
