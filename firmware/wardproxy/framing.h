// How a stream of bytes is cut into the pieces that its reader wants.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm7 {

// The most that is ever buffered, and so the longest piece.
inline constexpr size_t connCapacity = 32768;

enum class ConnMode { Line, Count };

struct Framing {
    ConnMode mode;
    uint64_t count;  // The most that the next piece may hold in count mode; 0 for no limit.
};

inline constexpr Framing byLine{ConnMode::Line, 0};
inline constexpr Framing asItComes{ConnMode::Count, 0};

// The first piece of `buffered`; empty when more must arrive first. A line comes with its line
// feed, unless it is longer than connCapacity.
constexpr std::string_view nextPiece(std::string_view buffered, Framing framing) {
    buffered = buffered.substr(0, connCapacity);
    if (framing.mode == ConnMode::Count) {
        if (framing.count == 0 || framing.count >= buffered.size()) return buffered;
        return buffered.substr(0, static_cast<size_t>(framing.count));
    }
    const size_t lineFeed = buffered.find('\n');
    if (lineFeed != std::string_view::npos) return buffered.substr(0, lineFeed + 1);
    return buffered.size() == connCapacity ? buffered : std::string_view();
}

}  // namespace qm7
