// The virtual-server page: public ports that lead to servers on the LAN.
#include "base/encode.h"
#include "base/strings.h"
#include "board/own_addresses.h"
#include "board/staged.h"
#include "board/virtual_servers.h"
#include "board/wan.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/advanced/rule_table.h"
#include "webs/pages/advanced/rule_text.h"
#include "webs/pages/markup.h"

namespace qm7 {
namespace {

using Server = ServerpCfgParam;

constexpr uint16_t pptpPort = 1723, ipsecPort = 500;

constexpr RuleTable<Server> servers{cfg.vs, cfg.vs_num};
Server vsTmp;

std::optional<std::string> vs_data_list(const VarEntry&, int index) {
    const Server* server = servers.at(index);
    if (!server) return std::nullopt;
    return format("rDat[%d] = \"%d,%s,%s,%d,%d,%d,%s\";\r\n", index, server->enable,
                  scriptRowField(server->name).c_str(), server->ip.str().c_str(), server->protocol,
                  server->portStart.value(), server->wanPortStart.value(),
                  scriptFields(scheduleOf(*server)).c_str());
}

std::optional<std::string> vs_list(const VarEntry&, int index) {
    const Server* server = servers.at(index);
    if (!server) return std::nullopt;
    const std::string entry = entryName(*server);
    const std::string ports = format("%s %d/%d", Protocol2Str(server->protocol, false),
                                     server->portStart.value(), server->wanPortStart.value());
    return concat(
        format(R"(<tr align="left"><td><input type="checkbox" name="enable%d" %s disabled></td>)",
               index, checkedIf(server->enable)),
        textCells(
            {htmlEscape(server->name), server->ip.str(), ports, AppTime2Str(scheduleOf(*server))}),
        "<td>", show_edit_icon(index, entry), " ", show_del_icon(index, entry), "</td></tr>\r\n");
}

// The static routes on the LAN, for the page's script: a server behind one of them is reached
// through the LAN as the router tells it.
std::optional<std::string> lan_routes(const VarEntry&, int index) {
    const auto& routes = pRomeCfgParam->routingCfgParam;
    if (index >= std::ssize(routes)) return std::nullopt;
    const RoutingCfgParam& route = routes[index];
    if (route.interface != lanRouteInterface) return "";
    return format("lanRoutes[%d] = \"%s,%s,%s\";\r\n", index, route.route.str().c_str(),
                  route.mask.str().c_str(), route.gateway.str().c_str());
}

constexpr auto rows = joinRows(
    withRuleRows(row::list("lan_routes", lan_routes, VF_RAW), row::ipv4("lan_ip", cfg.lan_ip),
                 row::ipv4("lan_mask", cfg.lan_mask),
                 row::list("vs_data_list", vs_data_list, VF_RAW),
                 row::list("vs_list", vs_list, VF_RAW), row::oneOf("enable", vsTmp.enable, 0, 1),
                 row::text("name", vsTmp.name, VF_SAVE), row::ipv4("ip", vsTmp.ip, VF_ENTRY),
                 row::oneOf("protocol", vsTmp.protocol, PROTOCOL_TCP, PROTOCOL_BOTH, VF_ENTRY),
                 row::port("priPort1", vsTmp.portStart), row::input("priPort2"),
                 row::port("pubPort1", vsTmp.wanPortStart), row::input("pubPort2")),
    scheduleRows(vsTmp));

bool hasPublicPort(const Server& server, uint16_t port) {
    return server.wanPortStart <= port && port <= server.wanPortFinish;
}

// Queues a message that names the other user of the port.
bool IsVSPortRangeConflict(const Server& server, const Server* replaced) {
    for (const Server& other : servers.rules()) {
        if (&other == replaced || !other.enable || !server.enable) continue;
        if (other.protocol != server.protocol) continue;
        if (hasPublicPort(other, server.wanPortStart) ||
            hasPublicPort(other, server.wanPortFinish)) {
            AddMsg(Msg::PortConflict, {other.name});
            return true;
        }
    }
    if (!cfg.remote_enable || !hasPublicPort(server, cfg.remote_port)) return false;
    AddMsg(Msg::PortConflict, {"Remote Management"});
    return true;
}

std::optional<Server> readServer(const WebVar& request, const Server* replaced) {
    auto server = withPostedWindow(request, takePosted(request, vsTmp));
    if (!server) return std::nullopt;
    if (!isForwardTarget(server->ip)) {
        return refuseRule(Msg::InvalidServerPrivateAddress);
    }
    server->wanPortFinish = server->wanPortStart;
    if (IsVSPortRangeConflict(*server, replaced)) return std::nullopt;
    return server;
}

bool serves(const Server& server, PortProtocol protocol, uint16_t port) {
    return server.protocol == protocol && server.portStart == port && server.wanPortStart == port;
}

// The VPN pass-through switches follow a VPN server, and a deleted server's gateway closes at once.
void updateGateways(const RuleEdit<Server>& edit) {
    const bool open = edit.rule.enable && !edit.deleted;
    if (serves(edit.rule, PROTOCOL_TCP, pptpPort)) cfg.pptp_pt = open;
    if (serves(edit.rule, PROTOCOL_UDP, ipsecPort)) cfg.ipsec_pt = open;
    pRomeCfgParam->natCfgParam.pptpPassthru = cfg.pptp_pt;
    pRomeCfgParam->natCfgParam.ipsecPassthru = cfg.ipsec_pt;

    if (!edit.deleted) return;
    Server withoutHost = edit.rule;
    withoutHost.ip = {};
    vs_to_alg(withoutHost, false);
}

// Has the switch follow the record's rows in place of those that it was given last.
bool followStoredServers() {
    auto& stored = pRomeCfgParam->serverpCfgParam;
    if (wanAddress(0).isZero()) {
        serverp_tableDriverAccess(0);  // Only removes: the next link-up adds the record's rows.
        return true;
    }

    const bool inForce = installRules(stored, [&] {
        const int result = serverp_tableDriverAccess(0);
        ramServerpCfgParam = stored;
        return result;
    });
    cfg.vs = stored[0];  // The page shows what has been turned off.
    return inForce;
}

// After a refused save, with the record back as flash holds it.
bool reinstallStoredServers() {
    reinstallVirtualServers(0);
    ramServerpCfgParam = pRomeCfgParam->serverpCfgParam;
    return true;
}

bool installServers() {
    auto& stored = pRomeCfgParam->serverpCfgParam;
    ramServerpCfgParam = stored;
    servers.copyTo(stored[0]);
    return followStoredServers();
}

}  // namespace

constinit const VarTable adv_virtual_html_vars = rows;

bool IsRemotePortConflict(uint16_t port) {
    for (const Server& server : servers.rules()) {
        if (server.enable && server.protocol == PROTOCOL_TCP && hasPublicPort(server, port)) {
            AddMsg(Msg::PortConflict, {server.name});
            return true;
        }
    }
    return false;
}

void adv_virtual_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    const auto edit = editRules(request, servers, readServer);
    if (!edit) return sendBack(request);
    updateGateways(*edit);
    const RuleOutcome outcome{
        .inForce = installServers(), .scheduled = true, .reinstall = reinstallStoredServers};
    saveRules(request, outcome.of(*edit, Msg::NamedEntryDeleted));
}

}  // namespace qm7
