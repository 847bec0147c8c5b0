// Reading the address ranges, port ranges and times that the rule forms post.
#pragma once

#include <optional>
#include <string_view>

#include "base/address.h"
#include "base/parse.h"

namespace qm7 {

// Whether the text holds nothing but white space.
bool check_empty(std::string_view text);

// Two ends in either order, one end alone, or "*" for all there is. Nothing for any other texts.
std::optional<Range<Ipv4>> check_ip_range(std::string_view first, std::string_view second);
std::optional<Range<uint16_t>> check_port_range(std::string_view first, std::string_view second);

// Whether every number in a list such as "21,6000-6010" is a port.
bool isPortList(std::string_view list);

struct PostedTime {
    int hour, minute, afternoon;
};

// The window in minutes of the day, all zero for a rule without a schedule. Nothing when a time is
// not within a day or the window ends before it starts.
std::optional<Range<uint16_t>> check_day_time(PostedTime start, PostedTime end, bool scheduled);
// The same, but an end of 0 is the midnight after any start.
std::optional<Range<uint16_t>> check_day_time_to_midnight(PostedTime start, PostedTime end,
                                                          bool scheduled);

}  // namespace qm7
