#include "webs/pages/status/port_links.h"

#include "base/strings.h"
#include "rtl8651/rtl8651.h"
#include "webs/lang/messages.h"
#include "webs/pages/common_rows.h"

namespace qm7 {
namespace {

constexpr uint32_t faultFlags = 0x600;
constexpr uint32_t faultDistanceBits = 0x1FF;  // Half metres.

std::array<PortStatus, 6> portStatus;

std::string check_cable_link(const VarEntry&) {
    const auto& vlans = pRomeCfgParam->vlanCfgParam;
    const auto portsOf = [](const VlanCfgParam& vlan) {
        return vlan.enablePorts & vlan.memberPort;
    };
    const uint32_t inUse = portsOf(vlans[lanRow]) | portsOf(vlans[wanRow]);
    for (uint32_t port = 0; port < portStatus.size(); ++port) {
        if (inUse & 1U << port) rtl8651_checkEthernetPortStatus(port, portStatus[port]);
    }
    return {};
}

std::string linkImage(char style, const PortStatus& port) {
    return format("<img src=%c_%s.gif width=223 height=35 border=0>", style,
                  port.link ? "link" : "nolink");
}

std::string show_link_stat_g(const VarEntry& row) {
    return linkImage('G', portStatus[row.min]);
}

std::string cableText(uint32_t diagnosis) {
    const unsigned halfMetres = diagnosis & faultDistanceBits;
    if (!(diagnosis & faultFlags) || halfMetres == 0) return message(Msg::NoCable);
    return format("%s%u.%u%s", message(Msg::CableShortAt), halfMetres / 2, halfMetres % 2 * 5,
                  message(Msg::MetersAway));
}

std::string show_link_stat(const VarEntry& row) {
    return linkImage('W', portStatus[row.min]);
}

std::string show_link_stat_txt(const VarEntry& row) {
    const PortStatus& port = portStatus[row.min];
    if (!port.link) {
        return format(R"(<font face="Arial" size="2" color="#FF8080">%s, %s</font>)",
                      message(Msg::Disconnected), cableText(port.diagnosis).c_str());
    }
    return format(R"(<font face="Arial" size="2" color="#0080FF">%s, %sMbps, %s-duplex</font>)",
                  message(Msg::Connected), port.is100Mbit ? "100" : "10",
                  message(port.fullDuplex ? Msg::FullDuplex : Msg::HalfDuplex));
}

// The socket marked 1 is the switch's port 3.
constexpr auto cableTestRows =
    withCommonRows(row::value("check_link_status", check_cable_link),
                   row::value("link_stat_lan1", show_link_stat, VF_RAW, 3),
                   row::value("link_stat_lan2", show_link_stat, VF_RAW, 2),
                   row::value("link_stat_lan3", show_link_stat, VF_RAW, 1),
                   row::value("link_stat_lan4", show_link_stat, VF_RAW, 0),
                   row::value("link_stat_txt_lan1", show_link_stat_txt, VF_RAW, 3),
                   row::value("link_stat_txt_lan2", show_link_stat_txt, VF_RAW, 2),
                   row::value("link_stat_txt_lan3", show_link_stat_txt, VF_RAW, 1),
                   row::value("link_stat_txt_lan4", show_link_stat_txt, VF_RAW, 0));

constexpr auto popUpRows(uint32_t port, std::string_view image, std::string_view text,
                         std::string_view sent, std::string_view received) {
    return std::array{row::value(image, show_link_stat_g, VF_RAW, port),
                      row::value(text, show_link_stat_txt, VF_RAW, port), row::input(sent),
                      row::input(received), row::selectLang};
}

constexpr auto lan1Rows =
    popUpRows(0, "link_stat_lan1", "link_stat_txt_lan1", "lan1_tx", "lan1_rx");
constexpr auto lan2Rows =
    popUpRows(1, "link_stat_lan2", "link_stat_txt_lan2", "lan2_tx", "lan2_rx");
constexpr auto lan3Rows =
    popUpRows(2, "link_stat_lan3", "link_stat_txt_lan3", "lan3_tx", "lan3_rx");
constexpr auto lan4Rows =
    popUpRows(3, "link_stat_lan4", "link_stat_txt_lan4", "lan4_tx", "lan4_rx");
constexpr auto wanRows = popUpRows(4, "link_stat_wan", "link_stat_txt_wan", "wan_tx", "wan_rx");

}  // namespace

constinit const VarTable tools_vct_html_vars = cableTestRows;
constinit const VarTable lan1_m_htm_vars = lan1Rows, lan2_m_htm_vars = lan2Rows,
                         lan3_m_htm_vars = lan3Rows, lan4_m_htm_vars = lan4Rows,
                         wan_m_htm_vars = wanRows;

}  // namespace qm7
