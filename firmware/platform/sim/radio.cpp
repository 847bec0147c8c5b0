// The board's radio is a folder, shared with the stand-ins for the wireless tools.
#include "platform/radio.h"

#include "base/file.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"

namespace qm7 {
namespace {

constexpr uint32_t domainFcc = 0x10;
constexpr int quietestChannel = 6;
constexpr Mac accessPointAddress{0x02, 0x4b, 0x37, 0x00, 0x00, 0x20};

std::string settingFile(const char* name) {
    return concat(simwire::accessPointFolder, "/", name);
}

RadioResult store(const char* name, std::string_view value) {
    return replaceFile(settingFile(name), concat(value, "\n")) ? RadioResult::Done
                                                               : RadioResult::Refused;
}

template <typename T>
std::optional<T> ofAccessPoint(T value) {
    return fileExists(simwire::accessPointFolder) ? std::optional(value) : std::nullopt;
}

}  // namespace

RadioResult radioSetEssid(std::string_view ssid) {
    return store("essid", ssid.substr(0, essidLimit));
}

RadioResult radioSetKey(Bytes key, uint16_t flags) {
    std::string text = format("%04x ", flags);
    for (uint8_t byte : key.first(std::min(key.size(), radioKeyLimit))) appendf(text, "%02x", byte);
    return store("key", text);
}

std::optional<int> radioChannel() {
    const int channel = readNumberFile(settingFile("channel")).value_or(0);
    return ofAccessPoint(channel > 0 ? channel : quietestChannel);
}

std::optional<Mac> radioAddress() {
    return ofAccessPoint(accessPointAddress);
}

std::optional<std::string> radioFirmware() {
    return ofAccessPoint<std::string>("1.0-sim");
}

std::optional<uint32_t> radioDomain() {
    return domainFcc;
}

std::vector<RadioStation> radioStations() {
    std::vector<RadioStation> stations;
    if (!wireless_alive()) return stations;
    const std::string table = readFile(settingFile("stations")).value_or("");
    for (std::string_view line : splitLines(table)) {
        const auto words = splitWords(line);
        const auto mac = words.size() == 2 ? Mac::parse(words[1]) : std::nullopt;
        if (mac && stations.size() < stationLimit) stations.push_back({leadingNumber(line), *mac});
    }
    return stations;
}

// The counters that can be seen are the kernel's, which the driver's reset leaves alone.
void radioResetCounters() {}

int wireless_alive() {
    return !fileExists(simwire::radioDeadFile);
}

// There is nothing to tune.
int wireless_set_priv(uint32_t, uint32_t) {
    return 1;
}

}  // namespace qm7
