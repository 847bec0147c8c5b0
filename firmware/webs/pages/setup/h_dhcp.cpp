// The DHCP server page: the pool, the reservations and the list of clients.
#include "base/encode.h"
#include "base/strings.h"
#include "board/own_addresses.h"
#include "board/staged.h"
#include "platform/clock.h"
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
constexpr int reservationSlots = std::tuple_size_v<decltype(cfg.static_ip)>;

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

bool isReservation(int index) {
    return index >= 0 && index < static_cast<int>(cfg.static_num);
}

std::string reservedMac(int index) {
    return cfg.static_mac[index].upperStr(':');
}

bool isReserved(const Lease& lease) {
    for (int slot = 0; slot < reservationSlots; ++slot) {
        if (lease.address == cfg.static_ip[slot].str() && lease.mac == reservedMac(slot))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> static_dhcp_data(const VarEntry&, int index) {
    if (!isReservation(index)) return std::nullopt;
    return format("dDat[%d] = \"%s,%s\";\r\n", index, cfg.static_ip[index].str().c_str(),
                  reservedMac(index).c_str());
}

namespace {

// What the page's list names a reservation by.
struct Reservation {
    Ipv4 ip;
    Mac mac;
};

// Null for a slot that is not in use.
std::optional<Reservation> reservationAt(int index) {
    if (!isReservation(index)) return std::nullopt;
    return Reservation{cfg.static_ip[index], cfg.static_mac[index]};
}

std::optional<std::string> static_dhcp_list(const VarEntry&, int index) {
    const auto reservation = reservationAt(index);
    if (!reservation) return std::nullopt;
    const std::string entry = entryName(*reservation);
    const std::string icons =
        concat(show_edit_icon(index, entry), "&nbsp;", show_del_icon(index, entry));
    return concat("<tr>", textCells({cfg.static_ip[index].str(), reservedMac(index), icons}),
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
        row::s8("dhcpsvr", cfg.dhcpsvr, VF_SAVE), row::byte("ip1", cfg.lan_ip.octets[0]),
        row::byte("ip2", cfg.lan_ip.octets[1]), row::byte("ip3", cfg.lan_ip.octets[2]),
        row::byte("start_ip4", cfg.start_ip4, VF_SAVE), row::byte("end_ip4", cfg.end_ip4, VF_SAVE),
        row::u32("lease", cfg.lease, VF_SAVE), row::input("name"), row::input("static_ip4"),
        row::input("dhcp"), row::u8("language_t", cfg.language, VF_SAVE)),
    // The LAN that the page's script holds the pool and the reservations to.
    std::array{row::ipv4("lan_ip", cfg.lan_ip), row::ipv4("lan_mask", cfg.lan_mask)},
    row::macBytes(temp_mac, VF_ENTRY));

void deleteReservation(int index) {
    if (!isReservation(index)) return;
    if (index == 0) {
        cfg.static_ip[0] = cfg.static_ip[1];
        cfg.static_mac[0] = cfg.static_mac[1];
    }
    cfg.static_ip[1] = {};
    cfg.static_mac[1] = {};
    --cfg.static_num;
}

bool isListed(const Reservation& reservation) {
    for (int slot = 0; slot < static_cast<int>(cfg.static_num); ++slot) {
        if (sameBytes(*reservationAt(slot), reservation)) return true;
    }
    return false;
}

// `slot` -1 adds one, unless it is listed already.
Refusal reserve(int slot, uint8_t lastOctet, const Mac& mac) {
    const Reservation reservation{cfg.lan_ip.withLastOctet(lastOctet), mac};
    if (slot == -1) {
        if (isListed(reservation)) return Msg::EntryExists;
        if (cfg.static_num == reservationSlots) return Msg::ReservationTableFull;
        slot = static_cast<int>(cfg.static_num++);
    }
    if (isReservation(slot)) {
        cfg.static_ip[slot] = reservation.ip;
        cfg.static_mac[slot] = reservation.mac;
    }
    return std::nullopt;
}

Refusal readForm(const WebVar& request) {
    const int toDelete = request.postedNumber("del_row", -1);
    if (const int chosen = toDelete != -1 ? toDelete : request.postedNumber("edit_row", -1);
        chosen != -1) {
        const auto reservation = reservationAt(chosen);
        if (const Refusal refusal = checkEntryName(request, reservation ? &*reservation : nullptr))
            return refusal;
    }
    if (toDelete != -1) {
        deleteReservation(toDelete);
        return std::nullopt;
    }
    if (request.postedNumber("dhcpsvr") == 0) {
        cfg.dhcpsvr = 0;
        return std::nullopt;
    }
    temp_mac = {};
    AutoSave(request);
    const auto lastOctet = static_cast<uint8_t>(request.postedNumber("static_ip4"));
    if (lastOctet == 0) return std::nullopt;
    return reserve(request.postedNumber("edit_row", -1), lastOctet, temp_mac);
}

DhcpsCfgParam posted() {
    DhcpsCfgParam staged = ramDhcpsCfgParam;
    staged.language_type = cfg.language;
    staged.enable = cfg.dhcpsvr;
    staged.startIp = cfg.start_ip4;
    staged.endIp = cfg.end_ip4;
    staged.dhcp_lease = cfg.lease;
    std::ranges::copy(cfg.static_ip, staged.manualIp.begin());
    std::ranges::copy(cfg.static_mac, staged.hardwareAddr.begin());
    return staged;
}

bool poolHoldsAPc(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    const Ipv4 first = lan.ipAddr.withLastOctet(server.startIp);
    const Ipv4 last = lan.ipAddr.withLastOctet(server.endIp);
    if (server.startIp > server.endIp) return false;
    // A pool with both ends inside the LAN lies inside it.
    const auto inside = [&](Ipv4 end) { return end == lan.ipAddr || isHostOf(lan, end); };
    const bool routerInPool =
        first.value() <= lan.ipAddr.value() && lan.ipAddr.value() <= last.value();
    return inside(first) && inside(last) && server.endIp - server.startIp + 1 > routerInPool;
}

}  // namespace

constinit const VarTable h_dhcp_html_vars = rows;

Refusal checkDhcpServer(const IfCfgParam& lan, const DhcpsCfgParam& server) {
    if (server.enable == 0) return std::nullopt;
    if (!poolHoldsAPc(lan, server)) return Msg::PoolOutsideLan;
    for (const Ipv4 reserved : server.manualIp) {
        if (!reserved.isZero() && !isHostOf(lan, reserved)) return Msg::ReservationOutsideLan;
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
    Refusal refusal = readForm(request);
    const DhcpsCfgParam server = posted();
    if (!refusal) refusal = checkDhcpServer(pRomeCfgParam->ifCfgParam[lanRow], server);
    if (refusal) return sendMessage(request, *refusal);
    undo.keep();
    pRomeCfgParam->dhcpsCfgParam = ramDhcpsCfgParam = server;
    saveAndRestart(request);
}

}  // namespace qm7
