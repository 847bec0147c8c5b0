#include "config/record.h"

#include <cstdio>
#include <utility>

#include "base/shared_memory.h"

namespace qm7 {
namespace {

constexpr key_t recordKey = 4096;

static_assert(offsetof(RomeCfgParam, vlanCfgParam) == 0);
static_assert(offsetof(RomeCfgParam, ifCfgParam) == 256);
static_assert(offsetof(RomeCfgParam, routeCfgParam) == 640);
static_assert(offsetof(RomeCfgParam, arpCfgParam) == 832);
static_assert(offsetof(RomeCfgParam, natCfgParam) == 1112);
static_assert(offsetof(RomeCfgParam, pppoeCfgParam) == 1124);
static_assert(offsetof(RomeCfgParam, dhcpsCfgParam) == 1764);
static_assert(offsetof(RomeCfgParam, pppCfgParam) == 1992);
static_assert(offsetof(RomeCfgParam, dhcpcCfgParam) == 2096);
static_assert(offsetof(RomeCfgParam, dnsCfgParam) == 2172);
static_assert(offsetof(RomeCfgParam, mgmtCfgParam) == 2188);
static_assert(offsetof(RomeCfgParam, aclGlobalCfgParam) == 2300);
static_assert(offsetof(RomeCfgParam, aclCfgParam) == 2308);
static_assert(offsetof(RomeCfgParam, serverpCfgParam) == 3524);
static_assert(offsetof(RomeCfgParam, specialapCfgParam) == 5924);
static_assert(offsetof(RomeCfgParam, dmzCfgParam) == 7780);
static_assert(offsetof(RomeCfgParam, logCfgParam) == 7804);
static_assert(offsetof(RomeCfgParam, upnpCfgParam) == 7820);
static_assert(offsetof(RomeCfgParam, ddnsCfgParam) == 7828);
static_assert(offsetof(RomeCfgParam, tbldrvCfgParam) == 7968);
static_assert(offsetof(RomeCfgParam, urlfilterCfgParam) == 7984);
static_assert(offsetof(RomeCfgParam, macfilterCfgParam) == 8752);
static_assert(offsetof(RomeCfgParam, bvssCfgParam) == 10288);
static_assert(offsetof(RomeCfgParam, bvssCInfoCfgParam) == 13024);
static_assert(offsetof(RomeCfgParam, dosCfgParam) == 13204);
static_assert(offsetof(RomeCfgParam, naptCfgParam) == 13276);
static_assert(offsetof(RomeCfgParam, timeCfgParam) == 13284);
static_assert(offsetof(RomeCfgParam, algCfgParam) == 13424);
static_assert(offsetof(RomeCfgParam, wlanCfgParam) == 13696);
static_assert(offsetof(RomeCfgParam, udpblockCfgParam) == 15240);
static_assert(offsetof(RomeCfgParam, routingCfgParam) == 15264);
static_assert(offsetof(RomeCfgParam, pptpCfgParam) == 15364);
static_assert(offsetof(RomeCfgParam, l2tpCfgParam) == 15456);
static_assert(offsetof(RomeCfgParam, qosCfgParam) == 15548);
static_assert(offsetof(RomeCfgParam, rateLimitCfgParam) == 15808);
static_assert(offsetof(RomeCfgParam, ratioQosCfgParam) == 16456);
static_assert(offsetof(RomeCfgParam, pbnatCfgParam) == 16712);
static_assert(offsetof(RomeCfgParam, tabid) == 16812);

const char* nameOf(DialState state) {
    switch (state) {
        case DIALSTATE_DISCONNECTED:
        case DIALSTATE_WAIT_DHCP: return "Disconnect";
        case DIALSTATE_DIAL_ON_DEMAND: return "Dial on Demand...";
        case DIALSTATE_CONNECTING: return "Connecting...";
        case DIALSTATE_CONNECTED: return "Connected";
        case DIALSTATE_DISCONNECTING: return "Disconnecting...";
    }
    return "UNKNOW";
}

}  // namespace

RomeCfgParam* pRomeCfgParam = nullptr;

bool attachRecord() {
    pRomeCfgParam = attachSegment<RomeCfgParam>(recordKey).release();
    if (!pRomeCfgParam) std::perror("cannot attach the configuration record");
    return pRomeCfgParam != nullptr;
}

void detachRecord() {
    DetachSegment()(std::exchange(pRomeCfgParam, nullptr));
}

// A link hook may already have written to a blank record, but never to these two.
bool isBlank(const RomeCfgParam& record) {
    return isAllZero(record.vlanCfgParam) && isAllZero(record.mgmtCfgParam);
}

std::optional<DialState> dialStateOfLink(unsigned link) {
    const RomeCfgParam& record = *pRomeCfgParam;
    const DialState states[] = {record.pppoeCfgParam[0].dialState,
                                record.pppoeCfgParam[1].dialState, record.pptpCfgParam.dialState,
                                record.l2tpCfgParam.dialState};
    if (link >= std::size(states)) return std::nullopt;
    return states[link];
}

const char* getDialStateString(uint8_t link) {
    const auto state = dialStateOfLink(link);
    return state ? nameOf(*state) : "";
}

std::string_view mgmtUserName() {
    return pRomeCfgParam->mgmtCfgParam[adminRow].name;
}

std::string_view mgmtPassword() {
    return pRomeCfgParam->mgmtCfgParam[adminRow].password;
}

}  // namespace qm7
