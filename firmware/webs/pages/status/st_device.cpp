// What the device status page shows. Its two buttons are handled in wan_buttons.cpp.
#include "base/encode.h"
#include "base/file.h"
#include "base/strings.h"
#include "board/link_hooks.h"
#include "platform/radio.h"
#include "rtl8651/rtl8651.h"
#include "webs/lang/messages.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/markup.h"
#include "webs/pages/status/status.h"
#include "webs/version.h"

namespace qm7 {
namespace {

constexpr size_t longestCardName = 63;

enum Side : uint32_t { Lan, Wan };
enum WanFact : uint32_t { Card, Address, Mask, Gateway, Dns };

std::string show_mac(const VarEntry& row) {
    Mac mac{};
    rtl8651_getIntfMac(row.min == Lan ? lanInterface : wanInterface, mac);
    return mac.str('-');
}

std::string show_dhcp_enable(const VarEntry&) {
    return message(cfg.dhcpsvr ? Msg::Enabled : Msg::Disabled);
}

std::string cardAndButtons() {
    const std::string text = readFile(dialledCardFile).value_or("");
    const auto words = splitWords(text);
    const std::string_view name = words.empty() ? "EVDO 3G" : words[0].substr(0, longestCardName);
    return format(R"(%s  <input type=submit name="connect" value="%s">&nbsp;)"
                  R"(<input type=submit name="disconnect" value="%s">)",
                  htmlEscape(name).c_str(), message(Msg::Connect), message(Msg::Disconnect));
}

std::string show_wan_settings(const VarEntry& row) {
    const IfCfgParam& wan = pRomeCfgParam->ifCfgParam[wanRow];
    switch (row.min) {
        case Card: return cardAndButtons();
        case Address: return wan.ipAddr.str();
        case Mask: return wan.ipMask.str();
        case Gateway: return wan.gwAddr.str();
        case Dns:
            if (wan.dnsSecondaryAddr.isZero()) return wan.dnsPrimaryAddr.str();
            return concat(wan.dnsPrimaryAddr.str(), "  ", wan.dnsSecondaryAddr.str());
        default: return Ipv4{}.str();
    }
}

std::string show_ssid_func(const VarEntry&) {
    return changedhcnamechar(cfg.wireless.ssid);
}

std::string show_channel(const VarEntry&) {
    const auto inUse = cfg.wireless.enable ? radioChannel() : std::nullopt;
    if (!inUse) return std::to_string(cfg.wireless.channel);
    return format("%d %s", *inUse, cfg.wireless.auto_channel ? "(Auto Select)" : " ");
}

std::string show_wep_func(const VarEntry&) {
    const WirelessSettings& wireless = cfg.wireless;
    if (!wireless.wep_type) {
        return wireless.auth_type == AUTH_WPA_PSK ? "WPA-PSK" : message(Msg::Disabled);
    }
    if (wireless.wep_key_len == WEP_KEY_64) return "WEP 64-bits";
    return wireless.wep_key_len == WEP_KEY_128 ? "WEP 128-bits" : "";
}

constexpr auto rows = withCommonRows(
    row::constant("ver_cur", VER_FIRMWARE), row::constant("ver_date", VER_DATE),
    row::value("lan_mac", show_mac, 0, Lan), row::ipv4("lan_ip", cfg.lan_ip),
    row::ipv4("lan_mask", cfg.lan_mask), row::value("dhcp_enable", show_dhcp_enable),
    row::value("wan_status", show_wan_settings, VF_RAW, Card),
    row::value("wan_ip", show_wan_settings, 0, Address),
    row::value("wan_mask", show_wan_settings, 0, Mask),
    row::value("wan_gw", show_wan_settings, 0, Gateway),
    row::value("dns", show_wan_settings, 0, Dns), row::value("essid", show_ssid_func, VF_RAW),
    row::value("channel", show_channel), row::value("encpy_fun", show_wep_func));

}  // namespace

constinit const VarTable st_device_html_vars = rows;

const char* get_wan_conn_state() {
    return pRomeCfgParam->ifCfgParam[wanRow].ipAddr.isZero() ? "Disconnected" : "Connected";
}

const char* get_ppp_state_str(unsigned link) {
    constexpr const char* ppp_state_str[] = {"Disconnected", "Dial on Demand", "Connecting",
                                             "Connected",    "Disconnecting",  "Disconnected"};
    const auto state = dialStateOfLink(link);
    if (!state) return "";
    return *state < std::size(ppp_state_str) ? ppp_state_str[*state] : "UNKNOW";
}

}  // namespace qm7
