// The signal level of the status pages, 0 to 10: the modem's own reading, lowered when round trips
// grow beyond those measured just after the dial.
#pragma once

#include <cstdint>
#include <string>

namespace qm7 {

// Where the device's ping leaves its round trip.
inline constexpr char pingResultFile[] = "/var/tmp/ping.txt";
// That round trip; 0 when no reply came.
int signal_get();

void signal_write_to_file(int level);

// Publishes the level of the modem's reading alone, and returns the reading: 0 to 31.
int signal_get_csq();

class SignalMeter {
public:
    // For a link on which `target` has just answered. The first call takes the baseline.
    void signal_strength(const std::string& target);
    void forgetBaseline() { signal_flag = false; }

private:
    void signal_handle_base(const std::string& target);
    void signal_handle() const;
    int signal_calculate(int pingLevel) const;

    bool signal_flag = false;  // The baseline has been taken.
    int signal_csq = 0;
    int64_t signal_base = 0;
};

}  // namespace qm7
