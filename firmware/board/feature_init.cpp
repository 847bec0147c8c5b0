#include "board/feature_init.h"

#include "board/inbound.h"
#include "board/record_check.h"
#include "board/staged.h"
#include "board/wan.h"
#include "config/lan_rules.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr uint32_t portScanWeight = 5;  // The scan-tracking parameter that sets its sensitivity.
constexpr uint32_t sensitiveScanWeight = 3;
constexpr uint32_t tolerantScanWeight = 1000;
constexpr uint32_t lanSideExemption = 1;

const char* routeInterface(uint8_t code) {
    switch (code) {
        case 1: return lanInterface;
        case 2: return wanInterface;
        default: return "";
    }
}

void setFloodLimits(unsigned session, const DosCfgParam& dos) {
    rtl8651a_setDosThreshold(session, FloodKind::Syn, dos.syn);
    rtl8651a_setDosThreshold(session, FloodKind::Fin, dos.fin);
    rtl8651a_setDosThreshold(session, FloodKind::Udp, dos.udp);
    rtl8651a_setDosThreshold(session, FloodKind::Icmp, dos.icmp);
    rtl8651a_setPerSrcDosThreshold(session, FloodKind::Syn, dos.perSrc_syn);
    rtl8651a_setPerSrcDosThreshold(session, FloodKind::Fin, dos.perSrc_fin);
    rtl8651a_setPerSrcDosThreshold(session, FloodKind::Udp, dos.perSrc_udp);
    rtl8651a_setPerSrcDosThreshold(session, FloodKind::Icmp, dos.perSrc_icmp);
}

}  // namespace

int vlan_init() {
    return checkReadable(__func__, TabId::Vlan, &pRomeCfgParam->vlanCfgParam);
}

int nat_init() {
    return checkReadable(__func__, TabId::Nat, &pRomeCfgParam->natCfgParam);
}

int userDb_init() {
    return checkReadable(__func__, TabId::Mgmt, &pRomeCfgParam->mgmtCfgParam);
}

int pptp_init() {
    return checkReadable(__func__, TabId::Pptp, &pRomeCfgParam->pptpCfgParam);
}

int l2tp_init() {
    return checkReadable(__func__, TabId::L2tp, &pRomeCfgParam->l2tpCfgParam);
}

int alg_init() {
    return checkReadable(__func__, TabId::Alg, &pRomeCfgParam->algCfgParam);
}

int specialap_init() {
    return checkReadable(__func__, TabId::Specialap, &pRomeCfgParam->specialapCfgParam);
}

int dmz_init() {
    return checkReadable(__func__, TabId::Dmz, &pRomeCfgParam->dmzCfgParam);
}

int udpblock_init() {
    return checkReadable(__func__, TabId::Udpblock, &pRomeCfgParam->udpblockCfgParam);
}

int acl_init() {
    if (checkReadable(__func__, TabId::AclGlobal, &pRomeCfgParam->aclGlobalCfgParam) != 0) return 1;
    return checkReadable(__func__, TabId::Acl, &pRomeCfgParam->aclCfgParam);
}

int serverp_init() {
    if (checkReadable(__func__, TabId::Serverp, &pRomeCfgParam->serverpCfgParam) != 0) return 1;
    ramServerpCfgParam = pRomeCfgParam->serverpCfgParam;
    return 0;
}

int routing_init() {
    if (checkReadable(__func__, TabId::Routing, &pRomeCfgParam->routingCfgParam) != 0) return 1;
    for (RoutingCfgParam& row : pRomeCfgParam->routingCfgParam) {
        if (row.interface == 0) continue;
        // Old flash may hold a route that no router uses: it would take the WAN's default
        // route or send the LAN's traffic nowhere.
        if (routeFault(*pRomeCfgParam, row) != RouteFault::None) {
            row.interface = 0;
            std::printf("[Kestrin: board] static route %s/%s: not usable, left out\n",
                        row.route.str().c_str(), row.mask.str().c_str());
            continue;
        }
        const int result =
            rtl8651_addRoute(row.route, row.mask, routeInterface(row.interface), row.gateway);
        if (result != 0) {
            row.interface = 0;
            std::printf("rtl8651_addRoute %x: ret %d\n", row.route.value(), result);
        }
    }
    return 0;
}

int napt_init() {
    const NaptCfgParam& napt = pRomeCfgParam->naptCfgParam;
    if (checkReadable(__func__, TabId::Napt, &napt) != 0) return 1;
    rtl8651_WeakNaptCtrl(static_cast<int8_t>(napt.weakNaptEnable));
    rtl8651_looseUdpCtrl(static_cast<int8_t>(napt.looseUdpEnable));
    rtl8651_TcpNaptStaticPortMappingCtrl(static_cast<int8_t>(napt.tcpStaticPortMappingEnable));
    rtl8651_UdpNaptStaticPortMappingCtrl(static_cast<int8_t>(napt.udpStaticPortMappingEnable));
    return 0;
}

int dos_init() {
    if (checkReadable(__func__, TabId::Dos, &pRomeCfgParam->dosCfgParam) != 0) return 1;
    for (unsigned session = 0; session < wanSessions; ++session) {
        const DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
        dos_setLimits(session);
        // This belongs to the whole switch: the last session's row decides.
        rtl8651_dosProc_blockSip_setPrisonTime(dos.sipblock_PrisonTime);
        rtl8651_dosProc_blockSip_enable(session, dos.sipblock_enable);
    }
    return 0;
}

void dos_setLimits(unsigned session) {
    const DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    setFloodLimits(session, dos);
    rtl8651_dosScanTrackingSetPara(
        session, portScanWeight,
        dos.portScan_level == 1 ? sensitiveScanWeight : tolerantScanWeight);
    // This belongs to the whole switch: the last call decides.
    if (dos.ignoreLanSideCheck) {
        rtl8651_addDosIgnoreType(lanSideExemption);
    } else {
        rtl8651_delDosIgnoreType(lanSideExemption);
    }
}

void dos_apply(unsigned session) {
    const DosCfgParam& dos = pRomeCfgParam->dosCfgParam[session];
    rtl8651a_setDosStatus(session, dos.enable != 0 ? dos.enableItem.value() : 0);
}

int pbnat_init() {
    if (checkReadable(__func__, TabId::Pbnat, &pRomeCfgParam->pbnatCfgParam) != 0) return 1;
    if (wanType() == CONNTYPE_STATIC) pbnat_ipup(0, wanSide().ipAddr);
    return 0;
}

}  // namespace qm7
