#include "priority/signal_level.h"

#include <algorithm>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr int fullLevel = 10;
constexpr int fullStrength = 31;
constexpr int unknownStrength = 99;

// With a good reading, slow or lost pings lower the level only this far.
constexpr int goodLevel = 4;
constexpr int goodLevelFloor = 3;

constexpr int baselineEchoes = 10;
constexpr int steadySpread = 50;
constexpr int defaultStep = 50;

int readStrength() {
    const auto answer = readFile("/var/ppp/CSQ");
    const int strength = answer ? leadingNumber(*answer) : fullStrength;
    return strength == unknownStrength ? 0 : std::clamp(strength, 0, fullStrength);
}

int levelOfStrength(int strength) {
    return strength * fullLevel / fullStrength;
}

// The delay that costs one level.
int signal_get_time() {
    return readNumberFile("/var/ppp/time").value_or(defaultStep);
}

int levelOfDelay(int64_t delay, int64_t step) {
    if (delay > fullLevel * step) return 1;
    int level = fullLevel;
    for (int64_t limit = step; level > 1 && delay >= limit; limit += step) --level;
    return level;
}

void send_ping(int count, const std::string& target) {
    run({"ping", "-v", "-S", "-c", std::to_string(count), target});
}

}  // namespace

int signal_get() {
    return std::max(readNumberFile(pingResultFile).value_or(0), 0);
}

void signal_write_to_file(int level) {
    publishFile("/var/ppp/signal", std::to_string(level));
}

int signal_get_csq() {
    const int strength = readStrength();
    signal_write_to_file(levelOfStrength(strength));
    return strength;
}

void SignalMeter::signal_strength(const std::string& target) {
    if (signal_flag) {
        send_ping(1, target);
        signal_handle();
    } else {
        signal_csq = signal_get_csq();
        signal_handle_base(target);
        signal_flag = true;
    }
}

void SignalMeter::signal_handle_base(const std::string& target) {
    send_ping(baselineEchoes, target);
    const std::string result = readFile("/var/ppp/signal_base").value_or("");
    auto words = splitWords(result);
    words.resize(2);
    const int64_t average = leadingNumber(words[0]);
    const int64_t spread = leadingNumber(words[1]) - average;
    signal_base = spread <= steadySpread ? average : spread;
}

void SignalMeter::signal_handle() const {
    const int roundTrip = signal_get();
    const int pingLevel =
        roundTrip == 0 ? 0 : levelOfDelay(roundTrip - signal_base, signal_get_time());
    signal_write_to_file(signal_calculate(pingLevel));
}

int SignalMeter::signal_calculate(int pingLevel) const {
    const int ceiling = std::min(levelOfStrength(signal_csq) + 1, fullLevel);
    return std::clamp(pingLevel, ceiling >= goodLevel ? goodLevelFloor : 0, ceiling);
}

}  // namespace qm7
