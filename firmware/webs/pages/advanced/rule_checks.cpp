#include "webs/pages/advanced/rule_checks.h"

#include <algorithm>

#include "base/strings.h"
#include "config/local_time.h"
#include "webs/pages/advanced/rule_text.h"

namespace qm7 {
namespace {

std::optional<Ipv4> readAddress(std::string_view text) {
    Ipv4 address{};
    unsigned prefixLength = 0;
    if (parse_ipad(address, prefixLength, text) != nullptr) return std::nullopt;
    return address;
}

// 0 is no port: the switch would take it for every port.
std::optional<uint16_t> readPort(std::string_view text) {
    const auto port = parseNumber<uint16_t>(trim(text));
    return port > 0 ? port : std::nullopt;
}

template <typename T>
std::optional<Range<T>> readRange(std::string_view first, std::string_view second,
                                  std::optional<T> (*read)(std::string_view), Range<T> everything) {
    if (first.starts_with('*')) {
        if (check_empty(second) || second.starts_with('*')) return everything;
        return std::nullopt;
    }
    const auto start = read(first);
    const auto end = check_empty(second) ? start : read(second);
    if (!start || !end) return std::nullopt;
    return Range<T>{std::min(*start, *end), std::max(*start, *end)};
}

std::optional<uint16_t> minuteOfDay(PostedTime time) {
    int64_t minute = (time.hour + int64_t{12} * time.afternoon) * 60 + time.minute;
    if (minute >= minutesPerDay) minute -= minutesPerDay;  // 12 PM
    if (minute < 0 || minute >= minutesPerDay) return std::nullopt;
    return static_cast<uint16_t>(minute);
}

}  // namespace

bool check_empty(std::string_view text) {
    return trim(text).empty();
}

std::optional<Range<Ipv4>> check_ip_range(std::string_view first, std::string_view second) {
    return readRange(first, second, readAddress, everyAddress);
}

std::optional<Range<uint16_t>> check_port_range(std::string_view first, std::string_view second) {
    return readRange(first, second, readPort, everyPort);
}

bool isPortList(std::string_view list) {
    const std::string ends = replaceAll(list, "-", ",");
    return std::ranges::all_of(
        split(ends, ','), [](std::string_view end) { return check_empty(end) || readPort(end); });
}

std::optional<Range<uint16_t>> check_day_time_to_midnight(PostedTime start, PostedTime end,
                                                          bool scheduled) {
    if (!scheduled) return Range<uint16_t>{};
    const auto first = minuteOfDay(start), last = minuteOfDay(end);
    if (!first || !last || (*last < *first && *last != 0)) return std::nullopt;
    return Range<uint16_t>{*first, *last};
}

std::optional<Range<uint16_t>> check_day_time(PostedTime start, PostedTime end, bool scheduled) {
    const auto window = check_day_time_to_midnight(start, end, scheduled);
    return window && isDayWindow(window->first, window->last) ? window : std::nullopt;
}

}  // namespace qm7
