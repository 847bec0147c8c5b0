// Which connections get one of the proxy's children, and when. Fifty are few for a LAN, so no PC
// may keep one that it does not use, nor take them all: a PC may take any free child for its first
// few connections, and more only while a small reserve stays free for the PCs that hold few. A
// connection that must wait for its PC's share is held, accepted but unanswered, and gets a child
// in its turn.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/address.h"

namespace qm7 {

// A PC as the filter knows it: by its MAC address, which it cannot change by taking more IPv4
// addresses; by its IPv4 address only while the router has not learnt the MAC.
using PcKey = std::variant<Mac, Ipv4>;

struct AdmissionLimits {
    size_t children = 50;
    // A PC that holds this many children gets another only while more than this many are free: the
    // reserve lets a PC that has just come open a page's first connections at once. It is small,
    // since every child in it sits idle while the PCs that hold more wait: a lone PC gets 45, and
    // a held connection starts as soon as more than 5 are free.
    size_t reserve = 5;
    // Enough for what a browser opens at once. A PC that has more waiting is not one at work, and
    // its further connections are closed; the bounds keep the parent's descriptors few.
    size_t heldPerPc = 10;
    size_t heldInAll = 50;
};

// `Waiting` is what a held connection is kept as; dropping one closes it.
template <typename Waiting>
class Admission {
public:
    Admission() = default;
    explicit Admission(AdmissionLimits limits) : limits_(limits) {}

    // Whether a connection that has just come from `pc` may have a child now. A PC's connections
    // get children in the order they came.
    bool mayStart(const PcKey& pc) const { return heldBy(pc) == 0 && hasRoomFor(pc); }
    // Keeps a connection that may not start yet. False when it is refused, and so dropped.
    bool hold(const PcKey& pc, Waiting connection) {
        if (heldBy(pc) >= limits_.heldPerPc || held_.size() >= limits_.heldInAll) return false;
        held_.emplace_back(pc, std::move(connection));
        return true;
    }
    // The connection that has waited longest of those whose PC now has room, out of the queue.
    std::optional<std::pair<PcKey, Waiting>> nextHeld() {
        const auto next =
            std::ranges::find_if(held_, [&](const auto& held) { return hasRoomFor(held.first); });
        if (next == held_.end()) return std::nullopt;
        auto taken = std::move(*next);
        held_.erase(next);
        return taken;
    }
    // Drops every held connection. In a child this closes only its own copies, which it must not
    // keep: each connection is to end with the child that serves it.
    void dropHeld() { held_.clear(); }

    void started(pid_t child, const PcKey& pc) { children_.emplace_back(child, pc); }
    // False for a process that is not one of the children.
    bool ended(pid_t child) {
        return std::erase_if(children_, [&](const auto& entry) { return entry.first == child; }) >
               0;
    }

    size_t children() const { return children_.size(); }
    size_t childrenOf(const PcKey& pc) const {
        return std::ranges::count(children_, pc, &std::pair<pid_t, PcKey>::second);
    }
    size_t heldBy(const PcKey& pc) const {
        return std::ranges::count(held_, pc, &std::pair<PcKey, Waiting>::first);
    }

private:
    bool hasRoomFor(const PcKey& pc) const {
        const size_t free = limits_.children - std::min(limits_.children, children());
        return free > 0 && (childrenOf(pc) < limits_.reserve || free > limits_.reserve);
    }

    AdmissionLimits limits_{};
    std::vector<std::pair<pid_t, PcKey>> children_;
    std::deque<std::pair<PcKey, Waiting>> held_;
};

}  // namespace qm7
