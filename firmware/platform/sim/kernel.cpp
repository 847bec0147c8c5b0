#include "platform/kernel.h"

#include "base/strings.h"
#include "platform/map_node.h"
#include "platform/sim/board_files.h"

namespace qm7 {

std::optional<std::string> readKernelList(const char* list) {
    return readFile(concat(simwire::kernelFolder, list));
}

Mapping rtl865x_kmmap(uint32_t address, size_t length) {
    return mapNode(simwire::kernelMemoryFile, address - simwire::kernelMemoryStart, length);
}

}  // namespace qm7
