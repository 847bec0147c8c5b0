#include "bvss/bvURLFilterSchedule.h"

#include <algorithm>

#include "base/bytes.h"
#include "config/local_time.h"
#include "config/record.h"

namespace qm7 {
namespace {

constexpr size_t byteOf(int day, int slot) {
    return (day * slotsPerDay + slot) / 8;
}

constexpr uint8_t bitOf(int slot) {
    return 0x80 >> (slot % 8);
}

}  // namespace

int bv_convert_time(int day, int first, int last, FilterSchedule& schedule) {
    if (day < 0 || day >= daysPerWeek || last < first) return -1;
    for (int slot = std::max(first, 0); slot <= std::min(last, slotsPerDay - 1); ++slot) {
        schedule[byteOf(day, slot)] |= bitOf(slot);
    }
    return 0;
}

bool bv_is_now_in_time_setting(const FilterSchedule& schedule) {
    if (isAllZero(schedule)) return false;  // The usual case, on the path of every request.
    if (!pRomeCfgParam && !attachRecord()) return false;  // It holds the time zone.
    const tm now = localTimeNow();
    const int slot = (now.tm_hour * 60 + now.tm_min) / minutesPerSlot;
    return (schedule[byteOf(now.tm_wday, slot)] & bitOf(slot)) != 0;
}

}  // namespace qm7
