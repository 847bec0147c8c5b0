// The configuration record: the whole configuration of the router and the state of its links, in
// shared memory. Every program edits it in place, without a lock; only webs persists it. The same
// bytes are the configuration file that the owner downloads, so the layout is a format.
#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "config/record_firewall.h"
#include "config/record_network.h"
#include "config/record_parental.h"
#include "config/record_wireless.h"

namespace qm7 {

// Session 0 is the WAN of every connection type; session 1 is the second of multiple PPPoE.
inline constexpr size_t wanSessions = 2;
template <typename T>
using PerSession = std::array<T, wanSessions>;

struct RomeCfgParam {
    std::array<VlanCfgParam, 8> vlanCfgParam;
    std::array<IfCfgParam, 8> ifCfgParam;
    std::array<RouteCfgParam, 8> routeCfgParam;
    std::array<ArpCfgParam, 10> arpCfgParam;
    NatCfgParam natCfgParam;
    PerSession<PppoeCfgParam> pppoeCfgParam;
    DhcpsCfgParam dhcpsCfgParam;
    PppCfgParam pppCfgParam;
    DhcpcCfgParam dhcpcCfgParam;
    DnsCfgParam dnsCfgParam;
    std::array<MgmtCfgParam, 2> mgmtCfgParam;
    AclGlobalCfgParam aclGlobalCfgParam;
    PerSession<std::array<AclCfgParam, 8>> aclCfgParam;
    PerSession<std::array<ServerpCfgParam, 20>> serverpCfgParam;
    PerSession<std::array<SpecialapCfgParam, 8>> specialapCfgParam;
    PerSession<DmzCfgParam> dmzCfgParam;
    PerSession<LogCfgParam> logCfgParam;
    UpnpCfgParam upnpCfgParam;
    DdnsCfgParam ddnsCfgParam;
    TbldrvCfgParam tbldrvCfgParam;
    PerSession<std::array<UrlfilterCfgParam, 8>> urlfilterCfgParam;
    PerSession<std::array<MacfilterCfgParam, 8>> macfilterCfgParam;
    BvssCfgParam bvssCfgParam;
    std::array<BvssCInfoCfgParam, 9> bvssCInfoCfgParam;
    PerSession<DosCfgParam> dosCfgParam;
    NaptCfgParam naptCfgParam;
    TimeCfgParam timeCfgParam;
    PerSession<AlgCfgParam> algCfgParam;
    std::array<WlanCfgParam, 2> wlanCfgParam;
    PerSession<UdpblockCfgParam> udpblockCfgParam;
    std::array<RoutingCfgParam, 5> routingCfgParam;
    TunnelCfgParam pptpCfgParam;
    TunnelCfgParam l2tpCfgParam;
    std::array<QosCfgParam, qosPolicyRows + qosPortRows> qosCfgParam;
    RateLimitCfgParam rateLimitCfgParam;
    RatioQosCfgParam ratioQosCfgParam;
    PerSession<std::array<PbnatCfgParam, 4>> pbnatCfgParam;
    Padding<4> reserved;
    Be32 tabid;  // Zero; the last item of the flash image.
};
static_assert(sizeof(RomeCfgParam) == 16816 && alignof(RomeCfgParam) == 1);

// The sub-records, numbered from 1 in record order.
enum class TabId : uint32_t {
    Vlan = 1,
    If,
    Route,
    Arp,
    Nat,
    Pppoe,
    Dhcps,
    Ppp,
    Dhcpc,
    Dns,
    Mgmt,
    AclGlobal,
    Acl,
    Serverp,
    Specialap,
    Dmz,
    Log,
    Upnp,
    Ddns,
    Tbldrv,
    Urlfilter,
    Macfilter,
    Bvss,
    BvssCInfo,
    Dos,
    Napt,
    Time,
    Alg,
    Wlan,
    Udpblock,
    Routing,
    Pptp,
    L2tp,
    Qos,
    RateLimit,
    RatioQos,
    Pbnat,
};
inline constexpr uint32_t tabIdLimit = static_cast<uint32_t>(TabId::Pbnat) + 1;

// Null until attachRecord has succeeded.
extern RomeCfgParam* pRomeCfgParam;

// The first program to attach after power-up creates the record, all zero. A failure is printed.
[[nodiscard]] bool attachRecord();
void detachRecord();

// Whether the record has been neither loaded nor given its factory values since power-up.
bool isBlank(const RomeCfgParam& record);

// Links 0 and 1 are the PPPoE sessions, 2 is PPTP and 3 is L2TP; any other has no state.
std::optional<DialState> dialStateOfLink(unsigned link);
// The state's name; "" for any other link.
const char* getDialStateString(uint8_t link);

// The administrator's account.
std::string_view mgmtUserName();
std::string_view mgmtPassword();

}  // namespace qm7
