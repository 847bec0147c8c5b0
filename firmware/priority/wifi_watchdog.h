// Keeps the access point alive: the wireless driver is reloaded when its radio stays dead.
#pragma once

namespace qm7 {

class WifiWatchdog {
public:
    // Once a cycle. Does nothing while the radio is disabled or no record is attached.
    void step();

private:
    int cycles_ = 0;
    int failures_ = 0;
};

}  // namespace qm7
