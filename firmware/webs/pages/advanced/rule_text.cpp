#include "webs/pages/advanced/rule_text.h"

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr const char* week_str[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int minutesPerListEntry = 5;

std::string textOf(Ipv4 address) {
    return address.str();
}

std::string textOf(uint16_t port) {
    return std::to_string(port);
}

template <typename T>
std::string startText(Range<T> range, Range<T> everything) {
    if (range == everything) return "*";
    return range == Range<T>{} ? "" : textOf(range.first);
}

template <typename T>
std::string endText(Range<T> range, Range<T> everything) {
    return range == everything || range.first == range.last ? "" : textOf(range.last);
}

std::string dashed(const std::string& start, const std::string& end) {
    return end.empty() ? start : concat(start, "-", end);
}

template <typename T>
std::string twoFields(Range<T> range, Range<T> everything) {
    return concat(range == everything ? "*" : textOf(range.first), ",", endText(range, everything));
}

// Noon is hour 0 of the afternoon, as in the form's lists.
struct ClockFace {
    explicit ClockFace(int minuteOfDay)
        : afternoon(minuteOfDay / 60 >= 12),
          hour(minuteOfDay / 60 - (afternoon ? 12 : 0)),
          minute(minuteOfDay % 60) {}

    std::string text() const {
        return format("%02d:%02d %s", hour, minute, afternoon ? "PM" : "AM");
    }
    std::string fields() const {
        return format("%d,%d,%d", hour, minute / minutesPerListEntry, afternoon);
    }

    bool afternoon;
    int hour, minute;
};

// A loaded configuration file may hold any day.
const char* dayName(uint8_t day) {
    return day < std::size(week_str) ? week_str[day] : "?";
}

}  // namespace

const char* Protocol2Str(uint32_t protocol, bool firewall) {
    const char* const names[] = {"TCP", "UDP", firewall ? "IP" : "Both", "ICMP", "*"};
    return protocol < std::size(names) ? names[protocol] : "";
}

const char* IfaceName(uint8_t interface) {
    if (interface == IFACE_ANY) return "*";
    return interface == IFACE_LAN ? "LAN" : "WAN";
}

std::string IPStart2Str(Range<Ipv4> range) {
    return startText(range, everyAddress);
}

std::string IPEnd2Str(Range<Ipv4> range) {
    return endText(range, everyAddress);
}

std::string IPRange2Str(Range<Ipv4> range) {
    return dashed(IPStart2Str(range), IPEnd2Str(range));
}

std::string PortStart2Str(Range<uint16_t> range) {
    return startText(range, everyPort);
}

std::string PortEnd2Str(Range<uint16_t> range) {
    return endText(range, everyPort);
}

std::string PortRange2Str(Range<uint16_t> range) {
    return dashed(PortStart2Str(range), PortEnd2Str(range));
}

std::string AppTime2Str(const Schedule& schedule) {
    if (!schedule.apptime) return "always";
    return concat(ClockFace(schedule.start_time).text(), "-", ClockFace(schedule.end_time).text(),
                  ", ", dayName(schedule.start_day), "-", dayName(schedule.end_day));
}

std::string scriptFields(Range<Ipv4> range) {
    return twoFields(range, everyAddress);
}

std::string scriptFields(Range<uint16_t> range) {
    return twoFields(range, everyPort);
}

std::string scriptFields(const Schedule& schedule) {
    return format(
        "%d,%s,%s,%d,%d", schedule.apptime, ClockFace(schedule.start_time).fields().c_str(),
        ClockFace(schedule.end_time).fields().c_str(), schedule.start_day, schedule.end_day);
}

}  // namespace qm7
