#include "webs/site/downloads.h"

#include <algorithm>
#include <iterator>

#include "base/file.h"
#include "base/strings.h"
#include "platform/radio.h"
#include "webs/model/web_model.h"
#include "webs/site/radio_domains.h"
#include "webs/version.h"

namespace qm7 {
namespace {

constexpr char cardListFile[] = "/var/cardinfo";
constexpr size_t maxCards = 4;

// The lines that the card list has for each card.
struct CardField {
    std::string_view label;
    size_t maxSize;
};
constexpr CardField cardFields[] = {{"Type", 9}, {"Name", 19}, {"PID", 9}, {"VID", 9}};

std::string line(std::string_view label, std::string_view value) {
    return concat(label, " = ", value, "\n");
}

std::string firmwareLines() {
    return line("F/W", concat(VER_FIRMWARE, ", Build:", VER_BUILD)) + line("Date", VER_DATE) +
           line("SDK", packageVersion) + line("ROME Drive", switchDriverVersion) +
           line("LAN MAC", temp_lan_mac.str('-')) + line("WAN MAC", temp_wan_mac.str('-'));
}

std::optional<std::string> radioLines() {
    if (!cfg.wireless.enable) return "";
    const auto address = radioAddress();
    const auto firmware = radioFirmware();
    const auto domain = radioDomain();
    if (!address || !firmware || !domain) return std::nullopt;
    return line("AR5 Wlan MAC", address->str('-')) + line("AR5 F/W", *firmware) +
           line("AR5 Domain", format("0x%02x, %s", *domain, GetDomainName(*domain))) +
           line("AR5 SSID", cfg.wireless.ssid);
}

// Line by line, so that an empty value cannot shift those after it.
std::string cardLines(std::string_view cardList) {
    std::vector<std::string_view> values;
    for (std::string_view entry : splitLines(cardList)) {
        const size_t equals = entry.find('=');
        if (equals != entry.npos) values.push_back(trim(entry.substr(equals + 1)));
    }
    constexpr size_t perCard = std::size(cardFields);
    values.resize(std::min(values.size() / perCard, maxCards) * perCard);

    std::string lines;
    for (size_t i = 0; i < values.size(); ++i) {
        const CardField& field = cardFields[i % perCard];
        lines += line(field.label, values[i].substr(0, field.maxSize));
    }
    return lines;
}

}  // namespace

std::string DownloadCfg() {
    return std::string(asText(bytesOf(*pRomeCfgParam)));
}

std::string DownloadChkList() {
    const auto radio = radioLines();
    if (!radio) return {};
    return firmwareLines() + *radio + cardLines(readFile(cardListFile).value_or(""));
}

}  // namespace qm7
