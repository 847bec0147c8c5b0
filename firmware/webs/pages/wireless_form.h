// What the wireless page and the wizard share: the network's name and channel, and its security.
#pragma once

#include <span>
#include <string>

#include "webs/model/web_model.h"
#include "webs/pages/form_checks.h"

namespace qm7 {

enum Security : uint8_t { SECURITY_NONE, SECURITY_WEP, SECURITY_WPA_PSK };

inline constexpr int highestChannel = 14;

// Settings while they are being edited. `security` leads; checkSecurity makes the rest follow it.
struct WirelessForm : WirelessSettings {
    uint8_t security;  // Security

    // One of the four WEP keys of the chosen length.
    std::span<uint8_t> wepKey(size_t index);
};

WirelessForm formOf(const WirelessSettings& settings);

constexpr auto networkRows(WirelessForm& form) {
    return std::array{row::text("ssid", form.ssid, VF_SAVE),
                      row::oneOf("channel", form.channel, 0, highestChannel),
                      row::s8("auto_channel", form.auto_channel, VF_SAVE | VF_CHECKBOX)};
}

// `choice` names the radio group of the security modes.
constexpr auto securityRows(WirelessForm& form, std::string_view choice) {
    constexpr uint32_t width = decltype(form.wpapsk)::capacity;
    return std::array{row::constant("apply", "-1"),
                      row::oneOf(choice, form.security, SECURITY_NONE, SECURITY_WPA_PSK),
                      row::oneOf("auth_type", form.auth_type, AUTH_OPEN, AUTH_WPA_PSK),
                      row::oneOf("wep_key_len", form.wep_key_len, WEP_KEY_64, WEP_KEY_128),
                      row::password("wpapsk1", form.wpapsk, width, VF_SAVE),
                      row::password("wpapsk2", form.wpapsk, width)};
}

// Whether the form was posted only to be shown again with other selections.
bool isPreview(const WebVar& request);

// Whether the radio's regulatory code permits the channel.
bool isLegalChannel(char code, int channel);
// Item `index` of a channel list.
std::optional<std::string> channelOption(int index, int selected);

// The input for a WEP key. A key that is set shows as a placeholder.
std::string wepKeyInput(WirelessForm& form, size_t index);
// Takes what that input posted.
[[nodiscard]] Refusal readWepKey(WirelessForm& form, size_t index, std::string_view posted);

// All three refuse what the access point's configuration cannot carry.
[[nodiscard]] Refusal checkNetwork(const WirelessForm& form);
[[nodiscard]] Refusal checkSecurity(WirelessForm& form);
// A card's stored settings as a whole, for a settings file: a radio that is off uses none.
[[nodiscard]] Refusal checkWirelessCard(const WlanCfgParam& card);

// Copies the network and its security into the web model and the record.
void storeWireless(const WirelessForm& form);

}  // namespace qm7
