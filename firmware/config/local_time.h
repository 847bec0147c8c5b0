// Local time in the owner's zone, taken from the record, so that every process agrees on it
// whatever its TZ says.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace qm7 {

// Seconds east of UTC for a text such as "+05:30"; nothing when it has another form.
std::optional<int32_t> parseZoneOffset(std::string_view zone);

// The configured zone's; a malformed one counts as UTC.
int32_t zoneOffset();

std::tm localTime(time_t moment);
std::tm localTimeNow();

// Whether a rule applies now: always when `scheduled` is 0. Days count from Sunday. Both ranges
// include their ends, may wrap, and are tested apart.
bool check_schedule_day_time(uint8_t scheduled, uint8_t startDay, uint8_t endDay,
                             uint16_t startMinute, uint16_t endMinute);

// The same for a firewall rule or a virtual server.
template <typename Row>
bool scheduleIsOpen(const Row& row) {
    return check_schedule_day_time(row.apptime, row.start_day, row.end_day, row.start_time,
                                   row.end_time);
}

inline constexpr uint16_t minutesPerDay = 24 * 60;
inline constexpr uint8_t weekDays = 7;

// Whether minutes `start` to `end` are a window that the pages set: minutes of one day, the end not
// before the start.
constexpr bool isDayWindow(uint16_t start, uint16_t end) {
    return start <= end && end < minutesPerDay;
}

// Whether a firewall rule's or a virtual server's schedule is one that the pages set: always, or
// days of the week and a window of the day. The pages, the settings file and the start read no
// other.
template <typename Row>
bool isPageSchedule(const Row& row) {
    if (row.apptime == 0) return true;
    return row.apptime == 1 && row.start_day < weekDays && row.end_day < weekDays &&
           isDayWindow(row.start_time, row.end_time);
}

}  // namespace qm7
