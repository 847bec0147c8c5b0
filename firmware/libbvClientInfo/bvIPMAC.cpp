#include "libbvClientInfo/bvIPMAC.h"

#include <net/if_arp.h>

#include <cstdlib>

#include "base/file.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr char arpTable[] = "/proc/net/arp";
enum ArpColumn { Address, HardwareType, Flags, HardwareAddress, ColumnsNeeded };

// An entry whose request went unanswered has a zero MAC, or that of the address's last owner.
bool isComplete(std::string_view flags) {
    return (std::strtoul(std::string(flags).c_str(), nullptr, 16) & ATF_COM) != 0;
}

}  // namespace

std::vector<ArpEntry> arpEntries() {
    const std::string table = readFile(arpTable).value_or("");
    const auto lines = splitLines(table);
    std::vector<ArpEntry> entries;
    for (size_t i = 1; i < lines.size(); ++i) {  // After the headings.
        const auto columns = splitWords(lines[i]);
        if (columns.size() < ColumnsNeeded) break;
        const auto entryAddress = Ipv4::parse(columns[Address]);
        if (!entryAddress) break;
        Mac entryMac{};
        StrToMac(columns[HardwareAddress], entryMac);
        if (isComplete(columns[Flags]) && !entryMac.isZero()) {
            entries.push_back({*entryAddress, entryMac});
        }
    }
    return entries;
}

int IP_MAC(Ipv4& address, Mac& mac) {
    for (const ArpEntry& entry : arpEntries()) {
        if (entry.address == address || entry.mac == mac) {
            address = entry.address;
            mac = entry.mac;
            return 0;
        }
    }
    return -1;
}

std::optional<Mac> LanClient::mac() {
    if (Mac found{}; !mac_ && IP_MAC(address_, found) == 0) mac_ = found;
    return mac_;
}

void StrToMac(std::string_view text, Mac& mac) {
    constexpr size_t stride = 3;
    for (size_t i = 0; i < mac.octets.size() && i * stride < text.size(); ++i) {
        mac.octets[i] = parseNumber<uint8_t>(text.substr(i * stride, 2), 16).value_or(0);
    }
}

std::string MacToStr(const Mac& mac) {
    return mac.upperStr('-');
}

}  // namespace qm7
