#include "board/wireless_steps.h"

#include <cstdio>

#include "base/strings.h"
#include "board/wireless_hostapd.h"
#include "config/record.h"
#include "platform/radio.h"

namespace qm7 {
namespace {

// What the driver starts with; these need no command.
constexpr unsigned defaultBeacon = 100;
constexpr unsigned defaultDtim = 3;
constexpr unsigned noThreshold = 2346;

constexpr unsigned driverModeG = 3;
constexpr unsigned driverAuthOpen = 1;
constexpr unsigned driverAuthShared = 2;

std::string accessPointName(unsigned card) {
    return format("ath%u", card);
}

void iwpriv(unsigned card, const char* setting, unsigned value) {
    printAndRun({"iwpriv", accessPointName(card), setting, std::to_string(value)});
}

void iwconfig(unsigned card, const char* setting, const std::string& value) {
    printAndRun({"iwconfig", accessPointName(card), setting, value});
}

int report(RadioResult result, const char* refusal) {
    if (result == RadioResult::Done) return 0;
    std::puts(result == RadioResult::NoSocket ? "Error on open socket!!!" : refusal);
    return -1;
}

std::string rateText(unsigned halfMegabits) {
    return halfMegabits == 11 ? "5.5M" : format("%uM", halfMegabits / 2);
}

void applyRadioSettings(unsigned card, const WlanCfgParam& wlan) {
    if (wlan.beacon != defaultBeacon) iwpriv(card, "bintval", wlan.beacon);
    if (wlan.dtim != defaultDtim) iwpriv(card, "dtim_period", wlan.dtim);
    iwpriv(card, "hide_ssid", wlan.broadcastSSID);
    if (wlan.frag != noThreshold) iwconfig(card, "frag", std::to_string(wlan.frag));
    if (wlan.rts != noThreshold) iwconfig(card, "rts", std::to_string(wlan.rts));
    if (wlan.dataRateMode == 1) {
        iwpriv(card, "mode", driverModeG);
        iwpriv(card, "pureg", 1);
    }
    iwconfig(card, "channel", std::to_string(wlan.auto_channel == 1 ? 0 : wlan.channel));
    if (wlan.dataRate != 0) iwconfig(card, "rate", rateText(wlan.dataRate));
}

void applyWepKey(const WlanCfgParam& wlan) {
    // An uploaded record may name a key that does not exist. The first one keeps the network shut.
    const unsigned index = wlan.wep_def_key < wlan.key64.size() ? wlan.wep_def_key : 0;
    Bytes key;
    if (wlan.wep_key_len == WEP_KEY_64) key = wlan.key64[index];
    if (wlan.wep_key_len == WEP_KEY_128) key = wlan.key128[index];
    setKey(wlan.wep_type != 0, wlan.authType, key, index + 1);
}

void applyAuthentication(unsigned card, const WlanCfgParam& wlan) {
    if (wlan.authType == AUTH_OPEN) {
        iwpriv(card, "authmode", driverAuthOpen);
        if (wlan.wep_type != 0) iwpriv(card, "privacy", 1);
    } else if (wlan.authType == AUTH_SHARED_KEY) {
        iwpriv(card, "authmode", driverAuthShared);
    }
}

}  // namespace

void printAndRun(const CommandLine& command) {
    std::puts(join(command, " ").c_str());
    run(command);
}

void createAccessPoint(unsigned card) {
    std::puts("******* wlanconfig *******");
    printAndRun({"wlanconfig", accessPointName(card), "create", "wlandev", format("wifi%u", card),
                 "wlanmode", "ap"});
}

void configureAccessPoint(unsigned card) {
    const WlanCfgParam wlan = pRomeCfgParam->wlanCfgParam[card];
    applyRadioSettings(card, wlan);
    applyWepKey(wlan);
    applyAuthentication(card, wlan);
}

void openAccessPoint(unsigned card) {
    switch (pRomeCfgParam->wlanCfgParam[card].authType) {
        case AUTH_WPA: write_wpa_config(); break;
        case AUTH_WPA_PSK: write_wpa_psk_config(); break;
        default:
            std::printf("Open ath%u...\n", card);
            printAndRun({"ifconfig", accessPointName(card), "up"});
    }
}

int setessid(std::string_view ssid) {
    return report(radioSetEssid(ssid), "Error on set ESSID!!!");
}

int setKey(bool enable, uint8_t authType, Bytes key, unsigned keyNumber) {
    uint16_t flags = enable ? keyNumber : radioKeyDisabled;
    if (authType == AUTH_OPEN) flags |= radioKeyOpen;
    if (authType == AUTH_SHARED_KEY) flags |= radioKeyRestricted;
    return report(radioSetKey(enable ? key : Bytes(), flags), "Error on set KEY!!!");
}

}  // namespace qm7
