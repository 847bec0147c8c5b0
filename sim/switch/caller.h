// The memory of the process whose command the switch is carrying out.
#pragma once

#include <string>

#include "base/bytes.h"
#include "platform/sim/switch_wire.h"

namespace qm7::sim {

// When the caller dies in the middle of a command, reads give zeros and lost() turns true.
class Caller {
public:
    explicit Caller(int channel) : channel_(channel) {}

    std::string read(uintptr_t address, size_t size);
    std::string readText(uintptr_t address);
    void write(uintptr_t address, Bytes bytes);
    // Ends the command; `error` is 0 or the errno that the caller sees.
    void finish(int error);

    bool lost() const { return lost_; }

private:
    void send(simwire::SwitchStep step, Bytes data = {});
    std::string fetch(simwire::SwitchStep step);

    int channel_;
    bool lost_ = false;
};

}  // namespace qm7::sim
