#include "board/wan.h"

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"

namespace qm7 {
namespace {

std::string lastAddressFile(unsigned session) {
    return format("/var/run/wan%u.address", session);
}

}  // namespace

TunnelCfgParam& tunnelRow() {
    return wanType() == CONNTYPE_PPTP ? pRomeCfgParam->pptpCfgParam : pRomeCfgParam->l2tpCfgParam;
}

unsigned wanSessionCount() {
    return wanType() == CONNTYPE_MULTIPLE_PPPOE ? wanSessions : 1;
}

Ipv4 wanAddress(unsigned session) {
    return wanType() == CONNTYPE_MULTIPLE_PPPOE ? pppoeRow(session).ipAddr : wanSide().ipAddr;
}

void rememberWanAddress(unsigned session) {
    publishFile(lastAddressFile(session), lastWanAddress(session).str());
}

Ipv4 rememberedWanAddress(unsigned session) {
    return Ipv4::parse(readFile(lastAddressFile(session)).value_or("")).value_or(Ipv4{});
}

Ipv4 lastWanAddress(unsigned session) {
    const Ipv4 now = wanAddress(session);
    return now.isZero() ? rememberedWanAddress(session) : now;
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
