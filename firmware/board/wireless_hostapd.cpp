#include "board/wireless_hostapd.h"

#include <cstdio>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "config/record.h"

namespace qm7 {
namespace {

using Lines = std::vector<std::string>;

// The image's /etc name is a link to the file under /var.
constexpr char configFile[] = "/var/hostapd.conf";
constexpr char configLink[] = "/etc/hostapd.conf";

template <size_t N>
std::string setting(const char* name, const Text<N>& value) {
    return concat(name, "=", value.view().substr(0, value.capacity));
}

Lines commonLines(const WlanCfgParam& wlan) {
    return {"interface=ath0",
            "driver=madwifi",
            "debug=0",
            "dump_file=/var/tmp/hostapd.dump",
            "ctrl_interface=/var/run/hostapd",
            "ctrl_interface_group=root",
            "macaddr_acl=0",
            "auth_algs=3",
            "own_ip_addr=" + pRomeCfgParam->ifCfgParam[1].ipAddr.str(),
            setting("ssid", wlan.ssid),
            "eap_message=hello",
            "eapol_key_index_workaround=0"};
}

void addRadiusServer(Lines& lines, const RadiusServer& server) {
    lines.push_back("auth_server_addr=" + server.ip.str());
    lines.push_back("auth_server_port=" + std::to_string(server.port));
    lines.push_back(setting("auth_server_shared_secret", server.secret));
}

// A value runs to the end of its line and there is no quoting, so a line break would add options.
void startHostapd(const Lines& lines, const CommandLine& command) {
    if (std::ranges::any_of(lines, hasControlCharacter)) {
        std::puts("[Kestrin: board] a wireless setting holds a control character");
    } else if (replaceFile(configFile, join(lines, "\n") + "\n", secretFile)) {
        runInBackground(command);
    }
}

}  // namespace

void write_wpa_psk_config() {
    const WlanCfgParam& wlan = pRomeCfgParam->wlanCfgParam[0];
    const bool isHexKey = wlan.passphrase.size() >= wlan.passphrase.capacity;
    Lines lines = commonLines(wlan);
    lines.push_back("wpa=1");
    lines.push_back(setting(isHexKey ? "wpa_psk" : "wpa_passphrase", wlan.passphrase));
    lines.insert(lines.end(), {"wpa_pairwise=TKIP", "wpa_key_mgmt=WPA-PSK"});
    startHostapd(lines, {"/bin/hostapd", "-dd", configLink});
}

void write_wpa_config() {
    const WlanCfgParam& wlan = pRomeCfgParam->wlanCfgParam[0];
    Lines lines = commonLines(wlan);
    lines.push_back("ieee8021x=1");
    addRadiusServer(lines, wlan.rad_srv[0]);
    if (!wlan.rad_srv[1].ip.isZero()) addRadiusServer(lines, wlan.rad_srv[1]);
    lines.insert(lines.end(), {"wpa=1", "wpa_pairwise=TKIP", "wpa_key_mgmt=WPA-EAP"});
    startHostapd(lines, {"/bin/hostapd", configLink});
}

}  // namespace qm7
