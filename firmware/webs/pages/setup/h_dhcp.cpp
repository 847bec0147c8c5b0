// The DHCP server page: the pool, the reservations and the list of clients.
#include "base/encode.h"
#include "base/strings.h"
#include "board/staged.h"
#include "config/lan_rules.h"
#include "platform/clock.h"
#include "webs/pages/advanced/rule_table.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/entry_name.h"
#include "webs/pages/form_checks.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/leases.h"
#include "webs/pages/markup.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/undo.h"

namespace qm7 {
namespace {

constexpr auto leaseListTime = 5s;

// The reservation that a post adds or edits: the last octet of its address, and its MAC.
uint8_t temp_ip4;
Mac temp_mac;
std::vector<Lease> leases;  // From a page's first list of clients to its last.

void parse_dhcp_client_info() {
    requestLeaseList();
    sleepFor(leaseListTime);
    leases = readLeases().value_or(std::vector<Lease>());
}

const Lease* leaseAt(int index) {
    return index < std::ssize(leases) ? &leases[index] : nullptr;
}

std::string_view nameOf(const Lease& lease, std::string_view nameless = "unknow") {
    return lease.hostName.empty() ? nameless : lease.hostName.view();
}

// The page's list of reservations, which the rule pages' list handling adds to, edits and deletes
// from.
RuleTable<Reservation> reservations() {
    return {cfg.reservations, cfg.static_num};
}

constexpr ListControls reservationControls{"del_row", "edit_row", Msg::ReservationTableFull};

std::string macText(const Reservation& reservation) {
    return reservation.mac.upperStr(':');
}

bool isReserved(const Lease& lease) {
    return std::ranges::any_of(cfg.reservations, [&](const Reservation& reservation) {
        return lease.address == reservation.ip.str() && lease.mac == macText(reservation);
    });
}

}  // namespace

std::optional<std::string> static_dhcp_data(const VarEntry&, int index) {
    const Reservation* reservation = reservations().at(index);
    if (!reservation) return std::nullopt;
    return format("dDat[%d] = \"%s,%s\";\r\n", index, reservation->ip.str().c_str(),
                  macText(*reservation).c_str());
}

namespace {

std::optional<std::string> static_dhcp_list(const VarEntry&, int index) {
    const Reservation* reservation = reservations().at(index);
    if (!reservation) return std::nullopt;
    const std::string entry = entryName(*reservation);
    const std::string icons =
        concat(show_edit_icon(index, entry), "&nbsp;", show_del_icon(index, entry));
    return concat("<tr>", textCells({reservation->ip.str(), macText(*reservation), icons}),
                  "</tr>");
}

std::optional<std::string> dynamic_dhcp_list(const VarEntry&, int index) {
    const Lease* lease = leaseAt(index);
    if (!lease) {
        leases = {};
        return std::nullopt;
    }
    if (isReserved(*lease)) return "";
    return concat(R"(<tr bgcolor="#FFFFFF"><td >)", tableText(htmlEscape(nameOf(*lease))), "</td>",
                  textCells({htmlEscape(lease->address), htmlEscape(lease->mac)}), "</tr>");
}

constexpr auto rows = joinRows(
    withCommonRows(
        row::control("edit_row"), row::control("del_row"),
        row::list("static_dhcp_data", static_dhcp_data, VF_RAW),
        row::list("dynamic_dhcp_data", dynamic_dhcp_data, VF_RAW),
        row::list("dhcp_client_list", dhcp_client_list, VF_RAW),
        row::list("static_dhcp_list", static_dhcp_list, VF_RAW),
        row::list("dynamic_dhcp_list", dynamic_dhcp_list, VF_RAW),
        row::s8("dhcpsvr", cfg.dhcpsvr, VF_SAVE | VF_SWITCH),
        row::byte("ip1", cfg.lan_ip.octets[0]), row::byte("ip2", cfg.lan_ip.octets[1]),
        row::byte("ip3", cfg.lan_ip.octets[2]), row::byte("start_ip4", cfg.start_ip4, VF_SAVE),
        row::byte("end_ip4", cfg.end_ip4, VF_SAVE), row::u32("lease", cfg.lease, VF_SAVE),
        row::input("name"), row::byte("static_ip4", temp_ip4, VF_ENTRY), row::input("dhcp"),
        row::u8("language_t", cfg.language, VF_SAVE)),
    // The LAN that the page's script holds the pool and the reservations to.
    std::array{row::ipv4("lan_ip", cfg.lan_ip), row::ipv4("lan_mask", cfg.lan_mask)},
    row::macBytes(temp_mac, VF_ENTRY));

// The posted reservation, by way of the rows that the page's variables name.
std::optional<Reservation> readReservation(const WebVar&, const Reservation*) {
    return Reservation{cfg.lan_ip.withLastOctet(std::exchange(temp_ip4, 0)),
                       std::exchange(temp_mac, {})};
}

// False when the post changes nothing, with the reason queued. A post that turns the server off
// keeps the rest of the form as it was stored; one with no reservation address changes no
// reservation.
bool readForm(const WebVar& request) {
    if (request.postedNumber(reservationControls.deleteRow, listRowBounds, -1) == -1) {
        if (request.postedNumber("dhcpsvr", switchBounds) == 0) {
            cfg.dhcpsvr = 0;
            return true;
        }
        temp_ip4 = 0;
        temp_mac = {};
        AutoSave(request);
        if (temp_ip4 == 0) return true;
    }
    return editRules(request, reservations(), readReservation, reservationControls).has_value();
}

DhcpsCfgParam posted() {
    DhcpsCfgParam staged = ramDhcpsCfgParam;
    staged.language_type = cfg.language;
    staged.enable = cfg.dhcpsvr;
    staged.startIp = cfg.start_ip4;
    staged.endIp = cfg.end_ip4;
    staged.dhcp_lease = cfg.lease;
    for (size_t slot = 0; slot < cfg.reservations.size(); ++slot) {
        staged.manualIp[slot] = cfg.reservations[slot].ip;
        staged.hardwareAddr[slot] = cfg.reservations[slot].mac;
    }
    return staged;
}

}  // namespace

constinit const VarTable h_dhcp_html_vars = rows;

Refusal checkDhcpServer(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    switch (dhcpServerFault(lan, server)) {
        case DhcpFault::None: return std::nullopt;
        case DhcpFault::Switch: return Msg::InvalidChoice;
        case DhcpFault::Pool: return Msg::PoolOutsideLan;
        case DhcpFault::Reservation: return Msg::ReservationOutsideLan;
        case DhcpFault::TwinReservations: return Msg::EntryExists;
    }
    return std::nullopt;
}

std::optional<std::string> dynamic_dhcp_data(const VarEntry&, int index) {
    if (index == 0) parse_dhcp_client_info();
    const Lease* lease = leaseAt(index);
    if (!lease) return std::nullopt;
    return format("dDat1[%d] = \"%s,%s,%s\";\r\n", index, scriptRowField(nameOf(*lease)).c_str(),
                  scriptRowField(lease->address).c_str(), scriptRowField(lease->mac).c_str());
}

std::optional<std::string> dhcp_client_list(const VarEntry&, int index) {
    const Lease* lease = leaseAt(index);
    if (!lease) return std::nullopt;
    return concat("<option>", htmlEscape(concat(nameOf(*lease, "unknown"), ", ", lease->mac)),
                  "</option>");
}

void h_dhcp_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    Undo undo(cfg, ramDhcpsCfgParam, pRomeCfgParam->dhcpsCfgParam);
    if (!readForm(request)) return sendBack(request);
    const DhcpsCfgParam server = posted();
    if (const Refusal refusal = checkDhcpServer(pRomeCfgParam->ifCfgParam[lanRow], server)) {
        return sendMessage(request, *refusal);
    }
    undo.keep();
    pRomeCfgParam->dhcpsCfgParam = ramDhcpsCfgParam = server;
    saveAndRestart(request);
}

}  // namespace qm7
