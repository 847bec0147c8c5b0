#include "webs/reference/pages/wizard.h"

#include <memory>

#include "board/staged.h"
#include "board/wan.h"
#include "config/lan_rules.h"
#include "webs/model/web_model.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/pages/pppoe_fields.h"

namespace qm7::reference {
namespace {

// The last step of each type that does not use the static one.
constexpr Option lastSteps[] = {
    {CONNTYPE_PPPOE, "pppoe.asp?pppoeType=1&wizard=1"},
    {CONNTYPE_DHCPC, "dhcpc.asp"},
    {CONNTYPE_UNNUMBERED_PPPOE, "pppoe.asp?pppoeType=3&wizard=3"},
    {CONNTYPE_PPTP, "wanpptp.asp?wizard=1"},
    {CONNTYPE_L2TP, "wanl2tp.asp?wizard=1"},
    {CONNTYPE_DHCP_L2TP, "wandhcpl2tp.asp?wizard=1"},
};

bool wizardSaveToFlash(Request& request, ConnType type) {
    RomeCfgParam& record = *pRomeCfgParam;
    switch (type) {
        case CONNTYPE_PPPOE:
        case CONNTYPE_UNNUMBERED_PPPOE: record.pppoeCfgParam = ramPppoeCfgParam; break;
        case CONNTYPE_DHCPC: record.dhcpcCfgParam = ramDhcpcCfgParam; break;
        case CONNTYPE_PPTP: record.pptpCfgParam = ramPptpCfgParam; break;
        case CONNTYPE_L2TP:
        case CONNTYPE_DHCP_L2TP: record.l2tpCfgParam = ramL2tpCfgParam; break;
        default: break;
    }
    lanSide() = ramLanCfgParam;
    wanSide() = ramWanCfgParam;
    record.dhcpsCfgParam = ramDhcpsCfgParam;
    return save(request, TabId::If);
}

Fields poolFields(DhcpsCfgParam& server) {
    return {field::number("dhcps_ippool_start", server.startIp),
            field::number("dhcps_ippool_end", server.endIp)};
}

// Null when a value does not fit its field.
PppoeCfgParam* stagePppoe(const Request& request) {
    ramPppoeCfgParam = pRomeCfgParam->pppoeCfgParam;
    if (!storeSession(request, ramPppoeCfgParam[0], "0")) return nullptr;
    return &ramPppoeCfgParam[0];
}

}  // namespace

void finishWizard(Request& request, ConnType type) {
    const auto before = std::make_unique<RomeCfgParam>(*pRomeCfgParam);
    if (wizardSaveToFlash(request, type)) asp_restartSystem(request);
    *pRomeCfgParam = *before;
}

void asp_setLan(Request& request) {
    IfCfgParam lan = ramLanCfgParam;
    DhcpsCfgParam server = ramDhcpsCfgParam;
    const Fields lanFields = {field::octets("lanip_", lan.ipAddr),
                              field::octets("lansm_", lan.ipMask)};
    if (!storeFields(request, lanFields) || !stageDhcpPool(request, server)) {
        return refuseValue(request);
    }
    // The LAN may move away from the pool and the reservations as much as the pool from the LAN.
    if (lanFault(lan) != LanFault::None || dhcpServerFault(lan, server) != DhcpFault::None) {
        return refuseSetting(request);
    }
    ramLanCfgParam = lan;
    ramDhcpsCfgParam = server;
    request.redirect("wan.asp");
}

std::optional<bool> stageDhcpPool(const Request& request, DhcpsCfgParam& server) {
    const bool on = request.text("dhcps_switch") == "on";
    DhcpsCfgParam staged = server;
    if (on && !storeFields(request, poolFields(staged))) return std::nullopt;
    staged.enable = on ? dhcpServerOn : dhcpServerOff;
    server = staged;
    return on;
}

void asp_wanIp(Request& request) {
    const IfCfgParam& staged = ramWanCfgParam;
    // Only a connection type that the wizard offers: its last steps, or the static step below. A
    // choice left out is none, not the static type.
    const auto posted = request.number("wantype", {0, INT32_MAX});
    const bool chosen = !request.text("wantype").empty() && posted;
    const auto type = chosen ? static_cast<uint32_t>(*posted) : UINT32_MAX;
    const auto* step = std::ranges::find(lastSteps, type, &Option::value);
    if (type != CONNTYPE_STATIC && step == std::end(lastSteps)) {
        return request.fail(Status::BadRequest, "There is no such connection type");
    }
    ramWanCfgParam.connType = static_cast<ConnType>(type);
    if (step != std::end(lastSteps)) return request.redirect(step->label);

    // The static step shows the record's addresses.
    IfCfgParam& wan = wanSide();
    wan.ipAddr = staged.ipAddr;
    wan.ipMask = staged.ipMask;
    wan.gwAddr = staged.gwAddr;
    wan.dnsPrimaryAddr = staged.dnsPrimaryAddr;
    request.redirect("wanstatic.asp");
}

void asp_setStaticWizard(Request& request) {
    IfCfgParam& wan = ramWanCfgParam;
    if (!storeFields(
            request,
            {field::octets("wanip_", wan.ipAddr), field::octets("wansm_", wan.ipMask),
             field::octets("wangw_", wan.gwAddr), field::octets("wandns_", wan.dnsPrimaryAddr)})) {
        return refuseValue(request);
    }
    finishWizard(request, CONNTYPE_STATIC);
}

void asp_setDhcpClient(Request& request) {
    const bool clone = request.text("cmacToggle") == "on";
    ramDhcpcCfgParam.cmacValid = clone;
    if (clone && !storeFields(request, {field::hexOctets("cmac", ramDhcpcCfgParam.cloneMac)})) {
        return refuseValue(request);
    }
    finishWizard(request, CONNTYPE_DHCPC);
}

void asp_setPppoeWizard(Request& request) {
    if (!stagePppoe(request)) return refuseValue(request);
    finishWizard(request, CONNTYPE_PPPOE);
}

void asp_setUnnumberedWizard(Request& request) {
    PppoeCfgParam* session = stagePppoe(request);
    if (!session || !storeUnnumbered(request, *session)) return refuseValue(request);
    finishWizard(request, CONNTYPE_UNNUMBERED_PPPOE);
}

}  // namespace qm7::reference
