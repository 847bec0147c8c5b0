#include "support/fake_radio.h"
#include "support/fakes.h"

namespace qm7 {

fake::Radio fake::radio;
static const fake::OnReset resetRadio([] { fake::radio = {}; });

RadioResult radioSetEssid(std::string_view ssid) {
    fake::radio.essid = ssid.substr(0, essidLimit);
    return fake::radio.result;
}

RadioResult radioSetKey(Bytes key, uint16_t flags) {
    fake::radio.key = asText(key);
    fake::radio.keyFlags = flags;
    return fake::radio.result;
}

std::optional<int> radioChannel() {
    return fake::radio.channel;
}

std::optional<Mac> radioAddress() {
    return fake::radio.address;
}

std::optional<std::string> radioFirmware() {
    return fake::radio.firmware;
}

std::optional<uint32_t> radioDomain() {
    return fake::radio.domain;
}

std::vector<RadioStation> radioStations() {
    return fake::radio.stations;
}

void radioResetCounters() {
    ++fake::radio.counterResets;
}

int wireless_alive() {
    return fake::radio.alive;
}

}  // namespace qm7
