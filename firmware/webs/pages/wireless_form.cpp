#include "webs/pages/wireless_form.h"

#include "base/bytes.h"
#include "base/strings.h"
#include "platform/radio.h"

namespace qm7 {
namespace {

constexpr int turboChannel = 6;

// The characters that it takes to type a key.
size_t typedLength(const WirelessForm& form, std::span<const uint8_t> key) {
    return form.wep_key_type ? key.size() : 2 * key.size();
}

// Of any width: a browser may post the input as it was before the key's length or type was changed,
// and the placeholder, which everybody knows, must never become the key.
bool isKeyPlaceholder(std::string_view posted) {
    constexpr size_t shortestKey = 5;
    return posted.size() >= shortestKey && DisplayPassword.starts_with(posted);
}

// `text` is an even number of hexadecimal digits that fit `bytes`.
void hex_to_binary(std::string_view text, std::span<uint8_t> bytes) {
    for (size_t i = 0; i < text.size() / 2; ++i) {
        bytes[i] = hexit(text[2 * i]) << 4 | hexit(text[2 * i + 1]);
    }
}

}  // namespace

std::span<uint8_t> WirelessForm::wepKey(size_t index) {
    if (wep_key_len == WEP_KEY_128) return key128[index];
    return key64[index];
}

WirelessForm formOf(const WirelessSettings& settings) {
    if (settings.wep_type == 1) return {settings, SECURITY_WEP};
    return {settings, settings.auth_type == AUTH_WPA_PSK ? SECURITY_WPA_PSK : SECURITY_NONE};
}

bool isPreview(const WebVar& request) {
    return request.postedNumber("apply", listRowBounds) == -1;
}

bool isLegalChannel(char code, int channel) {
    const auto within = [&](int first, int last) { return first <= channel && channel <= last; };
    switch (code) {
        case '0': return within(1, 13);
        case '1': return within(10, 11);
        case '2': return within(10, 13);
        case '@': return within(14, 14);
        case 'A': return within(1, 14);
        default: return within(1, 11);
    }
}

std::optional<std::string> channelOption(int index, int selected) {
    if (index > highestChannel) return std::nullopt;
    if (cfg.wireless.turbo >= 2) {
        if (index > 0) return std::nullopt;
        return format(R"(<option value="%d">%d</option>)", turboChannel, turboChannel);
    }
    const auto domain = radioDomain();
    if (!domain) return std::nullopt;
    if (!isLegalChannel(static_cast<char>(*domain), index)) return "";
    return format(R"(<option value="%d" %s>%d</option>)", index,
                  index == selected ? "selected" : "", index);
}

std::string wepKeyInput(WirelessForm& form, size_t index) {
    const auto key = form.wepKey(index);
    const size_t width = typedLength(form, key);
    const bool isSet = std::ranges::any_of(key, [](uint8_t byte) { return byte != 0; });
    const std::string shown(DisplayPassword.substr(0, isSet ? width : 0));
    return format(
        R"(<input type="text" id="key%zu" name="key%zu" maxlength="%zu" size="%zu" value="%s">)",
        index + 1, index + 1, width, width + 5, shown.c_str());
}

Refusal readWepKey(WirelessForm& form, size_t index, std::string_view posted) {
    const auto key = form.wepKey(index);
    const size_t width = typedLength(form, key);
    if (isKeyPlaceholder(posted)) return std::nullopt;

    std::ranges::fill(key, 0);
    if (form.wep_key_type || posted.empty()) {
        std::ranges::copy(asBytes(posted.substr(0, width)), key.begin());
        return std::nullopt;
    }
    if (!std::ranges::all_of(posted, isHexDigit)) return Msg::WrongKeyCharacters;
    if (posted.size() != width) return Msg::WrongKeyLength;
    hex_to_binary(posted, key);
    return std::nullopt;
}

namespace {

Refusal checkSsid(std::string_view ssid) {
    if (ssid.empty()) return Msg::SsidEmpty;
    if (hasControlCharacter(ssid)) return Msg::InvalidSsid;
    return std::nullopt;
}

}  // namespace

Refusal checkNetwork(const WirelessForm& form) {
    return checkSsid(form.ssid);
}

Refusal checkWirelessCard(const WlanCfgParam& card) {
    if (card.enable == 0) return std::nullopt;
    if (const Refusal refusal = checkSsid(card.ssid)) return refusal;
    if (card.authType == AUTH_WPA_PSK && !isWpaPassphrase(card.passphrase)) {
        return Msg::InvalidPassphrase;
    }
    return std::nullopt;
}

Refusal checkSecurity(WirelessForm& form) {
    form.wep_type = form.security == SECURITY_WEP;
    if (form.security == SECURITY_WPA_PSK) {
        form.auth_type = AUTH_WPA_PSK;
        if (!isWpaPassphrase(form.wpapsk)) return Msg::InvalidPassphrase;
        return std::nullopt;
    }
    if (!form.wep_type || form.auth_type != AUTH_SHARED_KEY) form.auth_type = AUTH_OPEN;
    if (form.wep_type && form.wep_key_len != WEP_KEY_128) form.wep_key_len = WEP_KEY_64;
    return std::nullopt;
}

// Fields that the chosen security does not use have not been checked, and keep their stored values.
void storeWireless(const WirelessForm& form) {
    WirelessSettings& model = cfg.wireless;
    WlanCfgParam& stored = pRomeCfgParam->wlanCfgParam[0];
    stored.ssid = model.ssid = form.ssid;
    stored.channel = model.channel = form.channel;
    stored.auto_channel = model.auto_channel = form.auto_channel;
    stored.authType = model.auth_type = form.auth_type;
    stored.wep_type = model.wep_type = form.wep_type;
    if (form.security == SECURITY_WPA_PSK) stored.passphrase = model.wpapsk = form.wpapsk;
    if (form.security != SECURITY_WEP) return;
    stored.wep_key_type = model.wep_key_type = form.wep_key_type;
    stored.wep_key_len = model.wep_key_len = form.wep_key_len;
    stored.wep_def_key = model.wep_def_key = form.wep_def_key;
    stored.key64 = model.key64 = form.key64;
    stored.key128 = model.key128 = form.key128;
}

}  // namespace qm7
