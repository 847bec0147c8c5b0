// The flash bus of the virtual router: a chip model in this process over the board's flash file.
#include "platform/flash_bus.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/map_node.h"
#include "platform/sim/board_files.h"
#include "platform/sim/nor/nor_flash.h"

namespace qm7 {
namespace {

Fd flashFile;
Mapping setup, cells;
std::optional<nor::NorFlash> flash;

[[noreturn]] void losePower() {
    const Fd board = openFile(simwire::powerCutFile, O_WRONLY | O_NONBLOCK);
    if (!writeAll(board.get(), "!")) std::abort();
    for (;;) pause();
}

}  // namespace

bool flashBusOpen() {
    flashFile = openFile(simwire::flashFile, O_RDONLY);
    struct stat status {};
    if (fstat(flashFile.get(), &status) != 0) return false;
    const auto size = static_cast<size_t>(status.st_size);
    cells = mapNode(simwire::flashFile, 0, size);
    setup = mapNode(simwire::flashSetupFile, 0, sizeof(nor::NorSetup));
    if (!cells || !setup) return false;
    flash.emplace(*static_cast<nor::NorSetup*>(setup.get()),
                  MutableBytes(static_cast<uint8_t*>(cells.get()), size));
    return true;
}

uint16_t flashBusRead(uint32_t offset) {
    return flash->read(offset);
}

void flashBusWrite(uint32_t offset, uint16_t word) {
    flash->write(offset, word);
    if (!flash->hasPower()) losePower();
}

void flashBusLock() {
    retryOnSignal([] { return flock(flashFile.get(), LOCK_EX); });
}

void flashBusUnlock() {
    flock(flashFile.get(), LOCK_UN);
}

}  // namespace qm7
