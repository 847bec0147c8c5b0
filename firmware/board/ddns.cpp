#include "board/ddns.h"

#include <signal.h>

#include "base/file.h"
#include "base/pid_file.h"
#include "board/daemons.h"
#include "board/record_check.h"
#include "board/template_file.h"

namespace qm7 {
namespace {

constexpr char configurationPath[] = "/var/ddns.conf";
constexpr const char* serviceTypes[] = {"dyndns", "easydns", "no-ip2"};

void killClient() {
    if (!fileExists(ddnsPidFile)) return;
    const pid_t pid = readPidFile(ddnsPidFile).value_or(0);
    std::printf("[Kestrin: board] ddns_start: ez-ipupdate's pid=%d\n", pid);
    std::printf("[Kestrin: board] ddns_start: command=kill -9 %d\n", pid);
    if (pid > 0) kill(pid, SIGKILL);
    removeFile(ddnsPidFile);
}

std::string configuration(const DdnsCfgParam& account) {
    std::string text = "#!//bin//ez-ipupdate -c\n";
    text += concat("service-type=", serviceTypes[account.ddns_type], "\n");
    text += concat("user=", firstLine(account.username), ":", firstLine(account.password), "\n");
    text += concat("host=", firstLine(account.Rhostname), "\n");
    return text +
           "interface=ppp0\n"
           "max-interval=2073600\n"
           "cache-file=/var/tmp/ez-ipupdate.cache\n"
           "daemon\n";
}

}  // namespace

int ddns_init() {
    return checkReadable(__func__, TabId::Ddns, &pRomeCfgParam->ddnsCfgParam);
}

void ddns_start() {
    killClient();
    const DdnsCfgParam account = pRomeCfgParam->ddnsCfgParam;
    if (account.enable == 0) return;
    // Guessing a service would hand the password to a stranger.
    if (account.ddns_type >= std::size(serviceTypes)) {
        std::printf("[Kestrin: board] ddns_start: unknown service type %u\n", account.ddns_type);
        return;
    }
    publishFile(configurationPath, configuration(account), secretFile);
    runInBackground({"/bin/ez-ipupdate", "-d", "-c", configurationPath});
}

}  // namespace qm7
