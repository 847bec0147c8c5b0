// Between a PC's IPv4 address, its MAC address and the MAC's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"

namespace qm7 {

struct ArpEntry {
    Ipv4 address;
    Mac mac;
};

// The complete entries of the ARP table, in its order, up to a line that cannot be read.
std::vector<ArpEntry> arpEntries();

// Fills in the half that the caller left zero, from the first complete ARP entry that matches
// either. 0, or -1 when none does.
[[nodiscard]] int IP_MAC(Ipv4& address, Mac& mac);

// The PC at the far end of a connection. Its MAC cannot change while the connection lasts, so the
// ARP table is read only until it has given one.
class LanClient {
public:
    explicit LanClient(Ipv4 address) : address_(address) {}

    Ipv4 address() const { return address_; }
    std::optional<Mac> mac();

private:
    Ipv4 address_;
    std::optional<Mac> mac_;
};

// Reads hexadecimal pairs at every third position; bytes beyond the text's end stay as they are.
void StrToMac(std::string_view text, Mac& mac);
// "00-11-22-AA-BB-CC".
std::string MacToStr(const Mac& mac);

}  // namespace qm7
