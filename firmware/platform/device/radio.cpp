#include "platform/radio.h"

#include <iwlib.h>

#include <array>

#include "base/endian.h"
#include "base/fd.h"
#include "base/text.h"

namespace qm7 {
namespace {

constexpr char radioName[] = "wifi0";
constexpr char accessPointName[] = "ath0";

// The driver's private requests on the radio...
constexpr unsigned aliveRequest = SIOCDEVPRIVATE + 11;
constexpr unsigned domainRequest = SIOCDEVPRIVATE + 12;
constexpr unsigned firstTuningRequest = SIOCDEVPRIVATE + 13;
constexpr unsigned secondTuningRequest = SIOCDEVPRIVATE + 14;
// ...and on the access point.
constexpr unsigned resetCountersRequest = SIOCDEVPRIVATE + 14;
constexpr unsigned stationsRequest = SIOCIWFIRSTPRIV + 19;
constexpr unsigned firmwareRequest = SIOCIWFIRSTPRIV + 20;

static_assert(radioKeyOpen == IW_ENCODE_OPEN && radioKeyRestricted == IW_ENCODE_RESTRICTED &&
              radioKeyDisabled == IW_ENCODE_DISABLED);

// A zero address ends the driver's table.
struct StationRow {
    Be32 connected;
    Mac mac;
    Padding<2> padding;
};
static_assert(sizeof(StationRow) == 12);

Fd openChannel() {
    return Fd(socket(AF_INET, SOCK_DGRAM, 0));
}

RadioResult issue(unsigned number, void* request) {
    const Fd channel = openChannel();
    if (!channel) return RadioResult::NoSocket;
    return ioctl(channel.get(), number, request) < 0 ? RadioResult::Refused : RadioResult::Done;
}

RadioResult askDevice(const char* interface, unsigned number, void* data) {
    ifreq request{};
    std::string_view(interface).copy(request.ifr_name, IFNAMSIZ - 1);
    request.ifr_data = static_cast<char*>(data);
    return issue(number, &request);
}

RadioResult askAccessPoint(unsigned number, iwreq& request) {
    std::string_view(accessPointName).copy(request.ifr_name, IFNAMSIZ - 1);
    return issue(number, &request);
}

RadioResult askAccessPoint(unsigned number, void* data, size_t length, uint16_t flags = 0) {
    iwreq request{};
    request.u.data = {data, static_cast<uint16_t>(length), flags};
    return askAccessPoint(number, request);
}

}  // namespace

RadioResult radioSetEssid(std::string_view ssid) {
    constexpr uint16_t active = 1;
    std::string text(ssid.substr(0, essidLimit));
    return askAccessPoint(SIOCSIWESSID, text.data(), text.size() + 1, active);
}

RadioResult radioSetKey(Bytes key, uint16_t flags) {
    std::array<uint8_t, radioKeyLimit> buffer{};
    const size_t length = std::min(key.size(), buffer.size());
    std::copy_n(key.begin(), length, buffer.begin());
    return askAccessPoint(SIOCSIWENCODE, length > 0 ? buffer.data() : nullptr, length, flags);
}

std::optional<int> radioChannel() {
    iwreq request{};
    iwrange range{};
    if (askAccessPoint(SIOCGIWFREQ, request) != RadioResult::Done ||
        iw_get_range_info(openChannel().get(), accessPointName, &range) < 0) {
        return std::nullopt;
    }
    const int channel = iw_freq_to_channel(iw_freq2float(&request.u.freq), &range);
    return channel < 0 ? std::nullopt : std::optional(channel);
}

std::optional<Mac> radioAddress() {
    iwreq request{};
    if (askAccessPoint(SIOCGIWAP, request) != RadioResult::Done) return std::nullopt;
    return readLayout<Mac>(bytesOf(request.u.ap_addr.sa_data));
}

std::optional<std::string> radioFirmware() {
    Text<256> text{};
    if (askAccessPoint(firmwareRequest, &text, sizeof text) != RadioResult::Done) {
        return std::nullopt;
    }
    return text.str();
}

std::optional<uint32_t> radioDomain() {
    uint32_t word = 0;
    if (askDevice(radioName, domainRequest, &word) != RadioResult::Done) return std::nullopt;
    return word;
}

std::vector<RadioStation> radioStations() {
    std::array<StationRow, stationLimit> table{};
    std::vector<RadioStation> stations;
    if (askAccessPoint(stationsRequest, &table, sizeof table) != RadioResult::Done) return stations;
    for (const StationRow& row : table) {
        if (row.mac.isZero()) break;
        stations.push_back({static_cast<time_t>(row.connected.value()), row.mac});
    }
    return stations;
}

void radioResetCounters() {
    askDevice(accessPointName, resetCountersRequest, nullptr);
}

int wireless_alive() {
    int32_t word = 1;
    return askDevice(radioName, aliveRequest, &word) == RadioResult::NoSocket ? -1 : word;
}

int wireless_set_priv(uint32_t first, uint32_t second) {
    if (askDevice(radioName, firstTuningRequest, &first) == RadioResult::NoSocket) return -1;
    askDevice(radioName, secondTuningRequest, &second);
    return 1;
}

}  // namespace qm7
