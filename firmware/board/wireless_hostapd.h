// Writing hostapd's file for card 0 and starting hostapd on it. When the file cannot be written,
// or a setting holds a control character, hostapd is not started and the access point stays down.
#pragma once

namespace qm7 {

void write_wpa_psk_config();  // WPA with a pre-shared key.
void write_wpa_config();      // WPA with RADIUS servers.

}  // namespace qm7
