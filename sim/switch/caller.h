// The memory of the process whose command the switch is carrying out.
#pragma once

#include <string>

#include "base/bytes.h"
#include "platform/sim/switch_wire.h"

namespace qm7::sim {

class CallerMemory {
public:
    virtual std::string read(uintptr_t address, size_t size) = 0;
    virtual std::string readText(uintptr_t address) = 0;

protected:
    ~CallerMemory() = default;
};

// When the caller dies in the middle of a command, reads give zeros and lost() turns true.
class Caller final : public CallerMemory {
public:
    explicit Caller(int channel) : channel_(channel) {}

    std::string read(uintptr_t address, size_t size) override;
    std::string readText(uintptr_t address) override;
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
