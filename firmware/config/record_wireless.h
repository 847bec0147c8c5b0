// The sub-record of a wireless card.
#pragma once

#include <algorithm>
#include <array>

#include "base/address.h"
#include "base/endian.h"
#include "base/strings.h"
#include "base/text.h"

namespace qm7 {

enum AuthType : uint8_t { AUTH_OPEN, AUTH_SHARED_KEY, AUTH_WPA, AUTH_WPA_PSK };
enum WepKeyLength : uint8_t { WEP_KEY_64 = 1, WEP_KEY_128 = 2 };

struct RadiusServer {
    Ipv4 ip;
    Be16 port;
    Text<34> secret;
    Be32 field_end;
};

struct WlanCfgParam {
    Text<32> aliasName;
    Text<33> ssid;
    uint8_t enable, ap_mode, channel;
    uint8_t dataRateMode;  // 1: 802.11g only.
    uint8_t rsv;
    Be16 dataRate;  // Steps of 500 kbit/s; 0 is automatic.
    Be16 frag, rts, beacon;
    uint8_t preambleType;
    uint8_t broadcastSSID;  // Despite its name, 1 hides the network.
    uint8_t txPower, iapp, cryptType;
    uint8_t authType;  // AuthType
    Be32 authRadiusPort;
    Ipv4 authRadiusIp;
    Text<16> authRadiusPasswd;
    std::array<Mac, 8> acMacList;
    std::array<Text<16>, 8> acComment;
    std::array<Mac, 8> wdsMacList;
    std::array<Text<16>, 8> wdsComment;
    uint8_t acEnable;
    uint8_t wdsEnable;  // The number of WDS links.
    Be16 rsv2;
    Text<68> key;
    uint8_t auto_channel;
    uint8_t wep_type;      // 0: WEP is off.
    uint8_t wep_key_type;  // 1: the keys were entered as text.
    uint8_t wep_key_len;   // WepKeyLength
    uint8_t wep_def_key;   // 0 to 3.
    std::array<std::array<uint8_t, 5>, 4> key64;
    std::array<std::array<uint8_t, 13>, 4> key128;
    Text<65> passphrase;  // Or the 64 hexadecimal digits of a key.
    uint8_t turbo;
    Padding<1> padding;
    Be16 dtim;
    Padding<2> padding2;
    std::array<RadiusServer, 2> rad_srv;
    Be32 field_end;
};

// What WlanCfgParam::passphrase may hold for WPA to work.
inline bool isWpaPassphrase(std::string_view text) {
    if (text.size() == 64) return std::ranges::all_of(text, isHexDigit);
    return text.size() >= 8 && text.size() < 64 && !hasControlCharacter(text);
}

}  // namespace qm7
