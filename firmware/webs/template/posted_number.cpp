#include "webs/template/posted_number.h"

#include <charconv>

namespace qm7 {

std::optional<int64_t> postedNumber(std::string_view text, NumberBounds bounds, int base) {
    if (text.empty()) return bounds.holds(0) ? std::optional<int64_t>(0) : std::nullopt;
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    // from_chars would take a minus of its own, and only digits may follow ours.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;

    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (negative && magnitude == 0) return std::nullopt;
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;

    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return bounds.holds(value) ? std::optional(value) : std::nullopt;
}

}  // namespace qm7
