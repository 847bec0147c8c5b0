// bvUPChecker CONFIG-FILE: stands in for the update service's checker. It asks nobody: the newest
// versions are the params pattern_version and program_version of the module up_checker.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/shared_memory.h"
#include "base/signals.h"
#include "base/strings.h"
#include "bvss/bvShm.h"
#include "libbvClientInfo/client_record.h"
#include "libbvIniParser/bvup_version.h"
#include "libbvcfg/bvcfg.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

constexpr char pidFile[] = "/var/run/bvUPChecker.pid";
constexpr std::chrono::seconds shortestInterval = 600s;

// The time until the next check.
std::chrono::seconds check(const std::string& path) {
    const BvcfgFile file(path);
    const auto setting = [&](std::string_view key) {
        return bvcfg_get_param_value(file, "up_checker", key).value_or("");
    };
    const auto newest = attachSegment<UPInfo>(upInfoKey);
    if (newest && leadingNumber(setting("enable")) != 0) {
        newest->patternVersion = bvup_MakeDWordVersion(setting("pattern_version"));
        newest->programVersion = leadingNumber(setting("program_version"));
    }
    const std::chrono::seconds interval(leadingNumber(setting("up_check_time")));
    return std::max(interval, shortestInterval);
}

}  // namespace
}  // namespace qm7

int main(int argc, char** argv) {
    using namespace qm7;
    if (argc != 2) {
        std::fputs("usage: bvUPChecker CONFIG-FILE\n", stderr);
        return EXIT_FAILURE;
    }
    watchSignals({SIGHUP, SIGTERM});
    if (!writePidFile(pidFile)) return EXIT_FAILURE;
    while (!takeSignal(SIGTERM)) {
        (void)takeSignal(SIGHUP);
        sleepUnlessSignalled(check(argv[1]));
    }
    removeFile(pidFile);
}
