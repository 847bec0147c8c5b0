// Setting the WAN up, link-up and link-down are each a list of steps, one list for each connection
// type. This is what the steps of a list share.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "board/wan.h"

namespace qm7 {

struct Link {
    std::string logFile;  // None while the WAN is being set up.
    unsigned session = 0;
    // As they were when the list started: link-down clears them in the record on its way.
    Ipv4 address{}, mask{};
    std::optional<int> earlyResult;  // A step that sets it is the last of its list to run.

    PppoeCfgParam& pppoe() const { return pppoeRow(session); }

    void log(std::string_view text) const;
    // To the log and to the console.
    void report(const std::string& text) const;
    // Reports a result other than 0 as "<operation>: ret <result>".
    void check(std::string_view operation, int result) const;
};

using Step = void (*)(Link&);
using Steps = std::span<const Step>;

// The early result, when a step ended the list.
std::optional<int> runSteps(Steps steps, Link& link);

}  // namespace qm7
