#include "priority/wifi_watchdog.h"

#include <cstdio>

#include "board/wireless_steps.h"
#include "config/record.h"
#include "platform/clock.h"
#include "platform/radio.h"

namespace qm7 {
namespace {

constexpr int cyclesPerCheck = 20;
constexpr int failuresPerReload = 3;
constexpr unsigned card = 0;

void priority_wlan_setup() {
    const std::string_view ssid = pRomeCfgParam->wlanCfgParam[card].ssid;
    createAccessPoint(card);
    std::printf("Setup WLAN device %u...\n", card);
    printAndRun({"iwconfig", "ath0", "essid", std::string(ssid.substr(0, essidLimit))});
    configureAccessPoint(card);
}

void wireless_para_setting() {
    priority_wlan_setup();
    openAccessPoint(card);
}

void reload_wireless_modules() {
    std::puts("<reload_wireless_modules line 139>");
    run({"/bin/autotool.sh", "disconnect"});
    sleepFor(10s);
    run({"ifconfig", "ath0", "down"});
    run({"wlanconfig", "ath0", "destroy"});
    run({"busybox", "rmmod", "ath_pci"});
    sleepFor(1s);
    run({"busybox", "insmod", "ath_pci"});
    sleepFor(1s);
    wireless_para_setting();
}

}  // namespace

void WifiWatchdog::step() {
    if (!pRomeCfgParam || !pRomeCfgParam->wlanCfgParam[card].enable) return;
    if (++cycles_ < cyclesPerCheck) return;
    cycles_ = 0;

    if (wireless_alive() != 0) {
        failures_ = 0;
        return;
    }
    if (++failures_ == failuresPerReload) {
        failures_ = 0;
        reload_wireless_modules();
    }
    run({"/bin/autotool.sh", "connect"});
}

}  // namespace qm7
