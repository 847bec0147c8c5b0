// How the parts of a rule are written in the lists of the rule pages and in their scripts.
#pragma once

#include <string>
#include <string_view>

#include "base/address.h"
#include "base/parse.h"

namespace qm7 {

inline constexpr Range<Ipv4> everyAddress{{0, 0, 0, 0}, {255, 255, 255, 255}};
inline constexpr Range<uint16_t> everyPort{0, 65535};

// What a firewall rule's src_iface and dst_iface hold.
enum RuleInterface : uint8_t { IFACE_LAN = 0, IFACE_WAN = 1, IFACE_ANY = 255 };

// When a rule applies. Days count from Sunday, times are minutes of the day.
struct Schedule {
    uint8_t apptime, start_day, end_day;
    uint16_t start_time, end_time;
};

template <typename Row>
Schedule scheduleOf(const Row& row) {
    return {row.apptime, row.start_day, row.end_day, row.start_time, row.end_time};
}

// Protocol 2 is "IP" in a firewall rule and "Both" in any other. Empty for an unknown protocol.
const char* Protocol2Str(uint32_t protocol, bool firewall);
const char* IfaceName(uint8_t interface);

// A range is "first-last", "first" alone, "*" for all there is, or empty when both ends are 0.
std::string IPStart2Str(Range<Ipv4> range);
std::string IPEnd2Str(Range<Ipv4> range);
std::string IPRange2Str(Range<Ipv4> range);
std::string PortStart2Str(Range<uint16_t> range);
std::string PortEnd2Str(Range<uint16_t> range);
std::string PortRange2Str(Range<uint16_t> range);

// "always", or such as "09:00 AM-05:30 PM, Mon-Fri".
std::string AppTime2Str(const Schedule& schedule);

// A range as two fields of a script row; the second is empty unless the ends differ.
std::string scriptFields(Range<Ipv4> range);
std::string scriptFields(Range<uint16_t> range);
// The nine fields that fill the form's schedule controls.
std::string scriptFields(const Schedule& schedule);

}  // namespace qm7
