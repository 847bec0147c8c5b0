// Requests to the wireless driver: "wifi0" is the radio and "ath0" its access point.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"
#include "base/bytes.h"

namespace qm7 {

enum class RadioResult { Done, Refused, NoSocket };

inline constexpr size_t essidLimit = 32;
inline constexpr size_t radioKeyLimit = 32;
inline constexpr size_t stationLimit = 64;

// The flags of a key request. Their low byte is the key's number, from 1.
inline constexpr uint16_t radioKeyOpen = 0x2000;
inline constexpr uint16_t radioKeyRestricted = 0x4000;
inline constexpr uint16_t radioKeyDisabled = 0x8000;

// What is longer than its limit is cut.
[[nodiscard]] RadioResult radioSetEssid(std::string_view ssid);
[[nodiscard]] RadioResult radioSetKey(Bytes key, uint16_t flags);

// Each gives nothing when the driver cannot be asked or refuses.
std::optional<int> radioChannel();  // The one in use, also when the driver chose it.
std::optional<Mac> radioAddress();
std::optional<std::string> radioFirmware();
std::optional<uint32_t> radioDomain();  // The regulatory-domain word.

struct RadioStation {
    time_t connected;
    Mac mac;
};
// The associated stations; none when the driver refuses.
std::vector<RadioStation> radioStations();

void radioResetCounters();

// 0 when the driver says that the radio has died. A refusal gives 1, and no socket -1.
int wireless_alive();

// Hands the driver its two tuning words. 1, or -1 when no socket can be opened.
int wireless_set_priv(uint32_t first, uint32_t second);

}  // namespace qm7
