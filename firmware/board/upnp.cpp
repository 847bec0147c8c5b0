#include "board/upnp.h"

#include <signal.h>

#include "base/file.h"
#include "board/daemons.h"
#include "board/interfaces.h"
#include "board/record_check.h"
#include "board/template_file.h"
#include "board/wan.h"
#include "platform/clock.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr Ipv4 ssdpGroup{239, 255, 255, 250};
constexpr Ipv4 multicastNetwork{239, 0, 0, 0};
constexpr Ipv4 multicastMask{255, 0, 0, 0};

std::string pointAtLan(const std::string& line) {
    const std::string lan = lanSide().ipAddr.str();
    if (contains(line, "<url>")) return concat("<url>http://", lan, "/ligd.gif</url>\n");
    if (contains(line, "<presentationURL>")) {
        return concat("<presentationURL>http://", lan, ":80</presentationURL>\n");
    }
    return line;
}

void writeDeviceDescription() {
    const std::string text = readFile("/etc/linuxigd/gatedesc.xml.org.evdo").value_or("");
    publishFile("/var/gatedesc.xml", fillTemplate(text, pointAtLan));
}

std::string externalInterface() {
    switch (wanType()) {
        case CONNTYPE_STATIC:
        case CONNTYPE_DHCPC: return wanInterface;
        case CONNTYPE_MULTIPLE_PPPOE:
            return format("ppp%d", pppoeRow(eventSession().value_or(0)).pppx);
        default: return pppInterface;
    }
}

}  // namespace

int upnp_init() {
    return checkReadable(__func__, TabId::Upnp, &pRomeCfgParam->upnpCfgParam);
}

int upnp_start() {
    if (pRomeCfgParam->upnpCfgParam.enable != 1) {
        rtl8651_multicastDelFilter(ssdpGroup, 1);
        return 1;
    }
    // The boot, a page and a link-up may get here together, and would each leave a daemon running.
    const Fd lock = lockFile("/var/run/linuxigd.lock");
    upnp_stop();
    writeDeviceDescription();
    setLanRoute(RouteAction::Add, multicastNetwork, multicastMask);
    rtl8651_multicastAddFilter(ssdpGroup, 1);
    runInBackground({"/bin/upnpd", externalInterface(), lanInterface});
    return 0;
}

void upnp_stop() {
    stopDaemon(upnpdPidFile, SIGTERM);
    setLanRoute(RouteAction::Delete, multicastNetwork, multicastMask);
    sleepFor(1s);
}

}  // namespace qm7
