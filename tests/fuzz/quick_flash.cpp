#include "fuzz/quick_flash.h"

#include "fuzz/harness.h"

namespace qm7 {
namespace {

enum Region : FlashAddress { BoardInfoRegion = 1, SettingsRegion, FirmwareRegion };

constexpr BoardInfo boardInfo{.mac = {{0x02, 0x4b, 0x37, 0, 0, 0x10}}};
constexpr uint32_t firmwareCapacity = 1 << 20;

}  // namespace

fuzz::QuickFlash fuzz::flash;

uint32_t flashdrv_init() {
    return 1;
}

uint32_t flashdrv_loadBoardInfo() {
    return 0;
}

uint32_t flashdrv_read(MutableBytes destination, FlashAddress source) {
    const Bytes region = source == SettingsRegion ? fuzz::flash.settings : bytesOf(boardInfo);
    std::memcpy(destination.data(), region.data(), destination.size());
    return 0;
}

uint32_t flashdrv_updateImg(Bytes source, FlashAddress destination) {
    const bool isSettings = destination == SettingsRegion;
    fuzz::require(source.size() <= (isSettings ? ccfgImageSize : firmwareCapacity),
                  "a write stays inside its region");
    if (isSettings) std::memcpy(fuzz::flash.settings.data(), source.data(), source.size());
    ++fuzz::flash.writes;
    return 0;
}

FlashAddress flashdrv_getBoardInfoAddr() {
    return BoardInfoRegion;
}

FlashAddress flashdrv_getCcfgImageAddr() {
    return SettingsRegion;
}

FlashAddress flashdrv_getRunImageAddr() {
    return FirmwareRegion;
}

uint32_t flashdrv_getRunImageCapacity() {
    return firmwareCapacity;
}

}  // namespace qm7
