#include "config/local_time.h"

#include "base/strings.h"
#include "config/record.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

bool inWrappingRange(int value, int first, int last) {
    return first <= last ? value >= first && value <= last : value >= first || value <= last;
}

}  // namespace

std::optional<int32_t> parseZoneOffset(std::string_view zone) {
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') {
        return std::nullopt;
    }
    const auto hours = parseNumber<uint8_t>(zone.substr(1, 2));
    const auto minutes = parseNumber<uint8_t>(zone.substr(4, 2));
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    const int32_t seconds = *hours * 3600 + *minutes * 60;
    return zone[0] == '-' ? -seconds : seconds;
}

int32_t zoneOffset() {
    return parseZoneOffset(pRomeCfgParam->timeCfgParam.timeZone).value_or(0);
}

std::tm localTime(time_t moment) {
    const time_t shifted = moment + zoneOffset();
    std::tm local{};
    gmtime_r(&shifted, &local);
    return local;
}

std::tm localTimeNow() {
    return localTime(wallClock());
}

bool check_schedule_day_time(uint8_t scheduled, uint8_t startDay, uint8_t endDay,
                             uint16_t startMinute, uint16_t endMinute) {
    if (!scheduled) return true;
    const std::tm now = localTimeNow();
    return inWrappingRange(now.tm_wday, startDay, endDay) &&
           inWrappingRange(now.tm_hour * 60 + now.tm_min, startMinute, endMinute);
}

}  // namespace qm7
