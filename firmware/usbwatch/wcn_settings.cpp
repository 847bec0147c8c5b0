#include "usbwatch/wcn_settings.h"

#include <algorithm>
#include <cstdint>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr auto npos = std::string_view::npos;

enum ElementIndex { ConfigId = 0, Ssid = 3, Authentication = 5, Encryption = 6, NetworkKey = 7 };

struct Element {
    std::string_view name;
    size_t characters;
};

constexpr Element wls_element_name[] = {
    {"configId", 36},
    {"configAuthorId", 36},
    {"configAuthor", 128},
    {"ssid", 32},
    {"connectionType", 4},
    {"authentication", 7},
    {"encryption", 4},
    {"networkKey", 64},
    {"keyProvidedAutomatically", 1},
    {"ieee802Dot1xEnabled", 1},
};
using Values = std::array<std::string, std::size(wls_element_name)>;

std::string wls_error_msg(size_t index) {
    return concat(wls_element_name[index].name, " error");
}

// UTF-8 for a code point that XML may name; nothing for a number that names no character.
std::optional<std::string> utf8(uint32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    // The first byte has a high bit for each byte of the character; the others carry six bits.
    const int further = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    std::string bytes(1, static_cast<char>(0xFF00 >> (further + 1) | code >> (6 * further)));
    for (int n = further - 1; n >= 0; --n) {
        bytes += static_cast<char>(0x80 | (code >> (6 * n) & 0x3F));
    }
    return bytes;
}

// What "&name;" stands for: one of the five named characters, or a numbered one ("#38", "#x26").
std::optional<std::string> referencedCharacter(std::string_view name) {
    constexpr std::pair<std::string_view, char> named[] = {
        {"quot", '"'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}, {"amp", '&'}};
    for (const auto& [reference, character] : named) {
        if (name == reference) return std::string{character};
    }
    if (!name.starts_with('#')) return std::nullopt;
    const bool isHex = name.starts_with("#x");
    const auto code = parseNumber<uint32_t>(name.substr(isHex ? 2 : 1), isHex ? 16 : 10);
    return code ? utf8(*code) : std::nullopt;
}

// Decodes the references of an element's content in one pass, so that what one gives is not read
// again. An ampersand that begins none stays as it is.
std::string replace_special_char(std::string_view text) {
    std::string decoded;
    for (size_t at; (at = text.find('&')) != npos;) {
        decoded += text.substr(0, at);
        text.remove_prefix(at + 1);
        const size_t end = text.find(';');
        const auto character =
            end == npos ? std::nullopt : referencedCharacter(text.substr(0, end));
        decoded += character.value_or("&");
        if (character) text.remove_prefix(end + 1);
    }
    return decoded.append(text);
}

// The text behind the first tag that starts with `opening`, from the end of the tag's name.
std::optional<std::string_view> behindTagName(std::string_view text, std::string_view opening) {
    for (size_t at; (at = text.find('<')) != npos;) {
        text.remove_prefix(at);
        if (text.starts_with(opening) &&
            text.find_first_of("> /\t\r\n", opening.size()) == opening.size()) {
            return text.substr(opening.size());
        }
        text.remove_prefix(text.starts_with("<!--") ? std::min(text.find("-->"), text.size()) : 1);
    }
    return std::nullopt;
}

std::optional<std::string_view> get_element_value(std::string_view file, std::string_view name) {
    const auto tag = behindTagName(file, concat("<", name));
    const size_t tagEnd = tag ? tag->find('>') : npos;
    if (tagEnd == npos) return std::nullopt;
    if (tag->substr(0, tagEnd).ends_with('/')) return "";

    const std::string_view content = tag->substr(tagEnd + 1);
    const std::string closing = concat("</", name);
    const auto rest = behindTagName(content, closing);
    if (!rest) return std::nullopt;
    return content.substr(0, content.size() - rest->size() - closing.size());
}

// The index of the first element that cannot be read. The configId is copied back into a file
// that XML reads, which can hold no control character: those are left out of it.
std::optional<size_t> readElements(std::string_view file, Values& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const auto content = get_element_value(file, wls_element_name[i].name);
        if (!content) return i;
        const bool isSetting = i == Ssid || i == NetworkKey;
        std::string value =
            isSetting || i == ConfigId ? replace_special_char(*content) : std::string(*content);
        if ((isSetting && hasControlCharacter(value)) || (i == Ssid && value.empty())) return i;
        if (i == ConfigId) std::erase_if(value, isControl);
        // No key longer than its element is one that a router can use, and a shorter copy of it
        // would be a network that the stick's other devices cannot join.
        if (i == NetworkKey && value.size() > wls_element_name[i].characters) return i;
        // The configId goes back onto the stick, and the ssid into hostapd.conf and onto the air,
        // where a broken character would spoil them.
        values[i] = cutAtCharacter(value, wls_element_name[i].characters);
    }
    return std::nullopt;
}

// Empty unless the whole text is pairs of hexadecimal digits.
std::string hex_to_binary(std::string_view text) {
    std::string bytes;
    if (text.size() % 2 != 0 || !std::ranges::all_of(text, isHexDigit)) return bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        bytes += static_cast<char>(hexit(text[i]) << 4 | hexit(text[i + 1]));
    }
    return bytes;
}

bool useWep(WlanCfgParam& card, const std::string& networkKey) {
    const auto isKey = [&](std::string_view bytes) {
        return bytes.size() == card.key64[0].size() || bytes.size() == card.key128[0].size();
    };
    const bool isText = isKey(networkKey);
    const std::string key = isText ? networkKey : hex_to_binary(networkKey);
    if (!isKey(key)) return false;

    const bool isShort = key.size() == card.key64[0].size();
    std::ranges::copy(key, isShort ? card.key64[0].data() : card.key128[0].data());
    card.wep_key_len = isShort ? WEP_KEY_64 : WEP_KEY_128;
    card.wep_key_type = isText;
    card.wep_def_key = 0;
    card.wep_type = 1;
    card.authType = AUTH_OPEN;
    return true;
}

bool useWpaPsk(WlanCfgParam& card, const std::string& networkKey) {
    if (!isWpaPassphrase(networkKey)) return false;
    card.passphrase = networkKey;
    card.wep_type = 0;
    card.authType = AUTH_WPA_PSK;
    return true;
}

// False, with the card as it was, when the key is unusable.
bool applySecurity(WlanCfgParam& card, const Values& values) {
    if (values[Authentication] == "WPAPSK") return useWpaPsk(card, values[NetworkKey]);
    if (values[Authentication] != "open") return true;
    if (!equalsNoCase(values[Encryption], "none")) return useWep(card, values[NetworkKey]);
    card.wep_type = 0;
    card.authType = AUTH_OPEN;
    return true;
}

}  // namespace

WcnResult applyWcnSettings(std::string_view file, WlanCfgParam& card) {
    Values values;
    if (const auto unread = readElements(file, values))
        return {values[ConfigId], wls_error_msg(*unread)};
    if (!applySecurity(card, values)) return {values[ConfigId], wls_error_msg(NetworkKey)};
    card.ssid = values[Ssid];
    return {values[ConfigId], ""};
}

}  // namespace qm7
