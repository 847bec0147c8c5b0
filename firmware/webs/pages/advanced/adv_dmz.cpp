// The DMZ page: the one LAN host that gets all WAN traffic that nobody asked for.
#include "board/inbound.h"
#include "board/own_addresses.h"
#include "board/wan.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/advanced/rule_checks.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"

namespace qm7 {
namespace {

constexpr int lastHostOctet = 254;

constexpr auto rows = withCommonRows(
    row::s32("dmzEnable", cfg.dmzEnable, VF_SWITCH), row::byte("dmzIP1", cfg.lan_ip.octets[0]),
    row::byte("dmzIP2", cfg.lan_ip.octets[1]), row::byte("dmzIP3", cfg.lan_ip.octets[2]),
    row::byte("dmzIP4", cfg.dmz_ip.octets[3]), row::ipv4("lan_ip", cfg.lan_ip),
    row::ipv4("lan_mask", cfg.lan_mask));

std::optional<DmzCfgParam> postedDmz(const WebVar& request) {
    // refusedCutValue took only 0 or 1 for the switch.
    if (request.postedNumber("dmzEnable", switchBounds) == 0) return DmzCfgParam{};
    const auto octet = request.postedNumber("dmzIP4", {1, lastHostOctet});
    if (!octet) return std::nullopt;
    const Ipv4 host = cfg.lan_ip.withLastOctet(*octet);
    if (!isForwardTarget(host)) return std::nullopt;
    return DmzCfgParam{.enable = 1, .dmzIp = host};
}

// While the WAN is down there is nothing to refuse: the next link-up installs the record's host.
bool install(const DmzCfgParam& dmz) {
    const Ipv4 wan = wanType() == CONNTYPE_MULTIPLE_PPPOE ? Ipv4{} : lastWanAddress(0);
    removeDmzHost(0);
    return !dmz.enable || wanAddress(0).isZero() || installDmzHost(0, wan, dmz.dmzIp) == 0;
}

}  // namespace

constinit const VarTable adv_dmz_html_vars = rows;

void adv_dmz_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    const auto dmz = postedDmz(request);
    if (!dmz) return sendMessage(request, Msg::InvalidAddress);

    DmzCfgParam& stored = pRomeCfgParam->dmzCfgParam[0];
    if (!install(*dmz)) {
        install(stored);
        return sendMessage(request, Msg::DmzRefused);
    }
    stored = *dmz;
    cfg.dmzEnable = dmz->enable;
    if (dmz->enable) cfg.dmz_ip = dmz->dmzIp;
    if (!saveRecord(request, [&] { install(stored); })) return;
    sendMessage(request, Msg::SettingsSaved);
}

}  // namespace qm7
