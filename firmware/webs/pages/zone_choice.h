// What the time-zone lists of the time page and the wizard post.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm7 {

struct ZoneChoice {
    uint32_t index;         // In the list.
    std::string_view zone;  // Such as "+08:00"; a part of the posted text.
};

// Nothing unless the text is three digits and a zone, as in "025+08:00".
std::optional<ZoneChoice> parseZoneChoice(std::string_view posted);

}  // namespace qm7
