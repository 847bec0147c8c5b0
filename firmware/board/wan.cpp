#include "board/wan.h"

#include <cstdio>

namespace qm7 {

TunnelCfgParam& tunnelRow() {
    return wanType() == CONNTYPE_PPTP ? pRomeCfgParam->pptpCfgParam : pRomeCfgParam->l2tpCfgParam;
}

unsigned wanSessionCount() {
    return wanType() == CONNTYPE_MULTIPLE_PPPOE ? wanSessions : 1;
}

Ipv4 wanAddress(unsigned session) {
    return wanType() == CONNTYPE_MULTIPLE_PPPOE ? pppoeRow(session).ipAddr : wanSide().ipAddr;
}

std::optional<unsigned> eventSession() {
    if (wanType() != CONNTYPE_MULTIPLE_PPPOE) return 0;
    const unsigned session = pppoeRow(0).whichPppObjId;
    if (session < wanSessionCount()) return session;
    std::printf("[Kestrin: board] no such PPPoE session: %u\n", session);
    return std::nullopt;
}

pppoeSessionInfo describeSession(unsigned session) {
    const PppoeCfgParam& row = pppoeRow(session);
    pppoeSessionInfo info{};
    info.defaultSession = row.defaultSession;
    info.ipAddr = row.ipAddr;
    info.ipMask = row.ipMask;
    info.lanType = row.lanType;
    return info;
}

Ipv4 board_getExternalIp(unsigned session) {
    if (wanType() > CONNTYPE_L2TP) return {};
    if (wanType() == CONNTYPE_MULTIPLE_PPPOE &&
        (session >= wanSessionCount() || pppoeRow(session).dialState != DIALSTATE_CONNECTED)) {
        return {};
    }
    return wanAddress(session);
}

}  // namespace qm7
