// A policy's weekly schedule: the half hours in which it lets everything through.
#pragma once

#include <array>
#include <cstdint>

namespace qm7 {

inline constexpr int daysPerWeek = 7;
inline constexpr int slotsPerDay = 48;
inline constexpr int minutesPerSlot = 30;

// One bit for each half hour from Sunday 00:00 on, the most significant bit of a byte first.
using FilterSchedule = std::array<uint8_t, daysPerWeek * slotsPerDay / 8>;

// Adds the slots `first` to `last` of a day (0 is Sunday). -1 when there is no such day or range.
int bv_convert_time(int day, int first, int last, FilterSchedule& schedule);

// By the router's local time.
bool bv_is_now_in_time_setting(const FilterSchedule& schedule);

}  // namespace qm7
