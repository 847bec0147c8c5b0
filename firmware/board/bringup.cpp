#include "board/bringup.h"

#include <unistd.h>

#include <tuple>

#include "base/pid_file.h"
#include "base/signals.h"
#include "board/ddns.h"
#include "board/dhcp_server.h"
#include "board/dialers.h"
#include "board/dns.h"
#include "board/feature_init.h"
#include "board/firewall.h"
#include "board/inbound.h"
#include "board/ppp_files.h"
#include "board/qos.h"
#include "board/record_check.h"
#include "board/staged.h"
#include "board/system_log.h"
#include "board/time_service.h"
#include "board/upnp.h"
#include "board/virtual_servers.h"
#include "board/wan.h"
#include "board/wireless.h"
#include "config/factory.h"
#include "config/lan_rules.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr int lastDialSignal = SIG_DIAL_BASE + l2tpIdentity;

constexpr int (*featureInits[])() = {
    dns_init,       dos_init,      alg_init,  dhcps_init, specialap_init, acl_init, serverp_init,
    dmz_init,       udpblock_init, upnp_init, ddns_init,  routing_init,   qos_init, pbnat_init,
    rateLimit_init, ratioQos_init, napt_init, ppp_init,   wlan_init,
};

void watchBoardSignals() {
    for (int dial = SIG_DIAL_BASE; dial <= lastDialSignal; ++dial) watchSignals({dial});
    watchSignals({SIG_FACTORY_DEFAULT, SIG_WCN_UPDATE});
}

bool isLoaded(const char* name, TabId tabid, const void* subRecord) {
    if (cfgmgr_read(tabid, subRecord) == 0) return true;
    std::printf("sysInit: cfgmgr read %s fail\n", name);
    return false;
}

bool wanSettingsLoaded(const RomeCfgParam& record) {
    return isLoaded("ifCfgParam", TabId::If, &record.ifCfgParam) &&
           isLoaded("dhcpcCfgParam", TabId::Dhcpc, &record.dhcpcCfgParam) &&
           isLoaded("ppoeCfgParam", TabId::Pppoe, &record.pppoeCfgParam);
}

bool lastSettingsLoaded(const RomeCfgParam& record) {
    return checkReadable("wlan_init", TabId::Wlan, &record.wlanCfgParam) == 0 &&
           checkReadable("bvss_init", TabId::Bvss, &record.bvssCfgParam) == 0 &&
           checkReadable("bvss_init", TabId::BvssCInfo, &record.bvssCInfoCfgParam) == 0;
}

// A save stores the states of the links along with the settings, but no link survives a restart.
void forgetLinks(RomeCfgParam& record) {
    record.pptpCfgParam.dialState = record.l2tpCfgParam.dialState = DIALSTATE_DISCONNECTED;
    for (PppoeCfgParam& session : record.pppoeCfgParam) session.dialState = DIALSTATE_DISCONNECTED;
}

// Flash written before the LAN page kept the LAN usable may hold an address or a mask at which no
// PC reaches the router, such as a mask that is no prefix: the switch and the DHCP server would cut
// the PCs off. The factory LAN stands in, as the pool does; it reaches flash with the next save.
void fitLan(IfCfgParam& lan) {
    if (lanFault(lan) == LanFault::None) return;
    std::printf(
        "[Kestrin: board] LAN %s mask %s: no LAN for the router and a PC, %s mask %s instead\n",
        lan.ipAddr.str().c_str(), lan.ipMask.str().c_str(), factoryLanAddress.str().c_str(),
        factoryLanMask.str().c_str());
    lan.ipAddr = factoryLanAddress;
    lan.ipMask = factoryLanMask;
}

void takeWorkingCopies(const RomeCfgParam& record) {
    ramWanCfgParam = wanSide();
    ramLanCfgParam = lanSide();
    ramDhcpcCfgParam = record.dhcpcCfgParam;
    ramPppoeCfgParam = record.pppoeCfgParam;
}

// A static WAN has no link-up event to wait for.
void bringStaticWanUp() {
    time_start();
    acl_tableDriverAccess();
    serverp_tableDriverAccess(0);
    dmz_tableDriverAccess(0);
    udp_tableDriverAccess(0);
    upnp_start();
    ddns_start();
    rtl8651a_setWanStatus(0, 1);
    dos_apply(0);
}

}  // namespace

int sysInit(void (*setUpNetwork)()) {
    RomeCfgParam& record = *pRomeCfgParam;
    std::puts("System initializing...");
    // Before the pid is published: one of these signals would otherwise end the process.
    watchBoardSignals();
    writePidFile(websPidFile);
    rtl8651_setsinglecolor5ledmode();
    cfgmgr_init();
    time_init();
    zone_init();
    nat_init();
    rtl8651_registerSignalPid(getpid());
    vlan_init();
    if (!wanSettingsLoaded(record)) return 1;

    pptp_init();
    l2tp_init();
    forgetLinks(record);
    fitLan(lanSide());
    takeWorkingCopies(record);
    setUpNetwork();
    ramWanCfgParam.connType = wanType();
    log_init();
    userDb_init();
    const int macFilterResult = record.natCfgParam.mac_filter ? macfilter_addRules(__func__) : 0;
    for (auto init : featureInits) init();
    if (!lastSettingsLoaded(record)) return -1;

    rtl8651_getIntfMac(wanInterface, wanSide().mac);
    if (wanType() == CONNTYPE_STATIC) {
        bringStaticWanUp();
    } else {
        upnp_start();
    }
    if (isDhcpServerOn(record.dhcpsCfgParam)) dhcps_start();
    remoteMgmt_tableDriverAccess();
    return macFilterResult;
}

bool adoptRecord() {
    const RomeCfgParam& record = *pRomeCfgParam;
    if (!isBlank(record)) {
        cfgmgr_initForWriting();
    } else if (cfgmgr_init() != 0) {
        return false;
    }
    // The pages copy these back whole, so they must not start from zero.
    takeWorkingCopies(record);
    ramDhcpsCfgParam = record.dhcpsCfgParam;
    ramServerpCfgParam = record.serverpCfgParam;
    return true;
}

void board_handleSignals() {
    for (int dial = SIG_DIAL_BASE; dial <= lastDialSignal; ++dial) {
        if (takeSignal(dial)) pppd_start_dial(dial);
    }
    if (takeSignal(SIG_FACTORY_DEFAULT)) call_default_gpio();
    if (takeSignal(SIG_WCN_UPDATE)) call_wcn_update();
}

// A failed save has printed its message; the board restarts all the same, with what the flash
// holds.
void call_default_gpio() {
    std::ignore = cfgmgr_factoryDefault();
    rtl8651_restartSystem();
}

void call_wcn_update() {
    cfgmgr_write(TabId::Wlan, &pRomeCfgParam->wlanCfgParam);
    std::ignore = cfgmgr_task();
    rtl8651_restartSystem();
}

}  // namespace qm7
