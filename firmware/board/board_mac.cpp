#include "board/board_mac.h"

#include "base/file.h"
#include "base/strings.h"
#include "flashdrv/flashdrv.h"

namespace qm7 {
namespace {

// One decimal byte on each line.
constexpr char macFile[] = "/var/bdinfo_mac.txt";

std::optional<Mac> readMacFile() {
    const std::string text = readFile(macFile).value_or("");
    const auto words = splitWords(text);
    Mac mac{};
    if (words.size() != mac.octets.size()) return std::nullopt;
    for (size_t i = 0; i < words.size(); ++i) {
        const auto octet = parseNumber<uint8_t>(words[i]);
        if (!octet) return std::nullopt;
        mac.octets[i] = *octet;
    }
    return mac;
}

}  // namespace

Mac bdinfo_getMac() {
    Mac mac{};
    flashdrv_read(mac.octets, flashdrv_getBoardInfoAddr());
    return mac;
}

void publishBoardMac(const Mac& mac) {
    std::string lines;
    for (unsigned octet : mac.octets) appendf(lines, "%u\n", octet);
    publishFile(macFile, lines);
}

Mac publishedBoardMac() {
    if (const auto mac = readMacFile()) return *mac;
    flashdrv_init();
    return bdinfo_getMac();
}

}  // namespace qm7
