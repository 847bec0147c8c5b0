/*
 * Keeps the board's time in a small file that is mapped shared, so a change reaches other
 * processes that map it. startClock creates the file and must run before setClock and readClock,
 * which map it for one call. Times are parsed and printed as UTC.
 */
#include "clock.h"

#include <ctime>

#include "base/file.h"
#include "base/shared_memory.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"

namespace qm7::sim {
namespace {

using simwire::BoardClock;
using MappedClock = std::unique_ptr<BoardClock, Unmap>;

constexpr int64_t msPerSecond = 1000;

MappedClock mapClock(const State& state) {
    const Fd file = openFile(state.live(simwire::clockFile), O_RDWR);
    Mapping mapping = mapShared(file.get(), 0, sizeof(BoardClock));
    require(bool(mapping), "reach the board's clock");
    // The mapping stays valid after the descriptor closes on return. The pointer takes over its
    // deleter, which unmaps it.
    return {static_cast<BoardClock*>(mapping.release()), mapping.get_deleter()};
}

std::optional<time_t> parseTime(const std::string& text) {
    if (text.starts_with('@')) return parseNumber<time_t>(text.substr(1));
    for (const char* pattern : {"%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M"}) {
        tm fields{};
        const char* rest = strptime(text.c_str(), pattern, &fields);
        // The whole text must match: "2030-01-31 23:59" fails the first pattern for want of
        // seconds, and passes the second with seconds left at 0.
        if (rest && *rest == '\0') return timegm(&fields);
    }
    return std::nullopt;
}

}  // namespace

void startClock(const State& state, int speed) {
    // The file needs its full size before it is mapped, since touching a page beyond the end of a
    // file raises SIGBUS.
    require(overwriteFile(state.live(simwire::clockFile), std::string(sizeof(BoardClock), '\0')),
            "create the board's clock");
    const MappedClock clock = mapClock(state);
    clock->start(speed);
    clock->setWallMs(std::time(nullptr) * msPerSecond);
}

void setClock(const State& state, const std::string& time) {
    const auto seconds = parseTime(time);
    if (!seconds) fail(concat("not a time: ", time, "; write it as \"2030-01-31 23:59\""));
    mapClock(state)->setWallMs(*seconds * msPerSecond);
}

std::string readClock(const State& state) {
    const time_t now = mapClock(state)->wallMs() / msPerSecond;
    char text[64];
    return {text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now))};
}

}  // namespace qm7::sim
