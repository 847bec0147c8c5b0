// The switch/NAT driver of the virtual router.
#pragma once

#include <set>

#include "base/fd.h"
#include "sim/switch/data_path.h"
#include "sim/switch/log_rings.h"
#include "sim/switch/tables.h"

namespace qm7::sim {

// A line for each command: "number name(arguments) = result".
inline constexpr char switchLogFile[] = "/.board/switch.log";

class Driver {
public:
    [[nodiscard]] bool start();

    // Carries out the one command that arrives on the channel.
    void serveCommand(int channel);

    // What a person asks through qm7switch. Nothing when the request is not understood or fails.
    std::optional<std::string> control(std::string_view request);

    DataPath& dataPath() { return dataPath_; }

private:
    struct Call {
        const CommandForm& form;
        const re865xIoctlBlock& block;
        Arguments arguments;
        Caller& caller;
    };

    bool carryOut(const Call& call);
    bool answer(const Call& call);
    void followUp(const Call& call);
    bool reportRedirectedFlow(const Call& call);
    void reportCounters(const Call& call);
    void logNewFlow(const std::string& line);
    bool signalFirmware(int signal) const;

    Tables tables_;
    DataPath dataPath_;
    LogRings rings_;
    Fd log_;
    std::set<uintptr_t> refused_;
    std::map<uintptr_t, IntfCounters> countersAtReset_;
};

}  // namespace qm7::sim
