// The server's large buffers. The router has little memory, and a very large buffer is paid for
// with the daemons that it can do without until the next restart.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace qm7::reference {

struct FreeBlock {
    void operator()(char* block) const { std::free(block); }
};
using Block = std::unique_ptr<char[], FreeBlock>;

// For more than 256 KB it stops the daemons first. Null, after a message, on failure.
[[nodiscard]] Block allocateBlock(size_t size);

void stopSpareDaemons();

}  // namespace qm7::reference
