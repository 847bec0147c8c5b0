// The parent's children and the PC that each one serves. They are shared out so that no PC can
// take the web from the others: a PC may take any free child for its first few connections, and
// more only while enough stay free for the PCs that hold few.
#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

#include "base/address.h"

namespace qm7 {

// A PC that holds this many children gets another only while more than this many are free.
inline constexpr size_t fewChildren = 10;

class ChildShare {
public:
    // Whether a new connection from `pc` may have a child now, with `limit` children at most.
    bool hasRoomFor(Ipv4 pc, size_t limit) const;
    void add(pid_t child, Ipv4 pc);
    // False for a process that is not one of the children.
    bool remove(pid_t child);

    size_t size() const { return children_.size(); }
    size_t heldBy(Ipv4 pc) const;

private:
    std::vector<std::pair<pid_t, Ipv4>> children_;
};

}  // namespace qm7
