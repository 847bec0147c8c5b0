#include "wardproxy/child_share.h"

#include <algorithm>

namespace qm7 {

bool ChildShare::hasRoomFor(Ipv4 pc, size_t limit) const {
    const size_t free = limit - std::min(limit, size());
    return free > 0 && (heldBy(pc) < fewChildren || free > fewChildren);
}

void ChildShare::add(pid_t child, Ipv4 pc) {
    children_.emplace_back(child, pc);
}

bool ChildShare::remove(pid_t child) {
    return std::erase_if(children_, [&](const auto& entry) { return entry.first == child; }) > 0;
}

size_t ChildShare::heldBy(Ipv4 pc) const {
    return std::ranges::count(children_, pc, &std::pair<pid_t, Ipv4>::second);
}

}  // namespace qm7
