#include "webs/pages/zone_choice.h"

#include "base/strings.h"
#include "config/local_time.h"

namespace qm7 {

std::optional<ZoneChoice> parseZoneChoice(std::string_view posted) {
    constexpr size_t indexDigits = 3;
    if (posted.size() <= indexDigits) return std::nullopt;
    const auto index = parseNumber<uint32_t>(posted.substr(0, indexDigits));
    const std::string_view zone = posted.substr(indexDigits);
    if (!index || !parseZoneOffset(zone)) return std::nullopt;
    return ZoneChoice{*index, zone};
}

}  // namespace qm7
