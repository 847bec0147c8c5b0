#include "config/cfgmgr.h"

#include <cstdio>

#include "config/factory.h"
#include "config/image.h"

namespace qm7 {
namespace {

bool initialised = false;
CcfgImage imageBuffer;

void prepare() {
    flashdrv_init();
    set_allitems();
}

bool readImage() {
    return flashdrv_read(imageBuffer, flashdrv_getCcfgImageAddr()) == 0;
}

int encodeRecord() {
    imageBuffer.fill(0);
    return cfg2tlv(MutableBytes(imageBuffer).first(imageBuffer.size() - 2 * sizeof(Be32)),
                   *pRomeCfgParam);
}

uint32_t writeImage() {
    setCheckWord(imageBuffer);
    if (flashdrv_updateImg(imageBuffer, flashdrv_getCcfgImageAddr()) == 0) return 0;
    std::puts("cfgmgr_task write nvram Fail !!!");
    return 1;
}

bool ensureInitialised() {
    return initialised || cfgmgr_init() == 0;
}

bool isKnown(TabId tabid) {
    return static_cast<uint32_t>(tabid) < tabIdLimit;
}

}  // namespace

uint32_t cfgmgr_init() {
    prepare();
    initialised = readImage();
    if (!initialised) {
        std::puts("cfgmgr_init: read nvram Fail !!!");
        return 1;
    }
    std::puts("cfgmgr_init: read nvram Successful ");
    if (checkWordHolds(imageBuffer)) {
        tlv2cfg(imageBuffer, *pRomeCfgParam);
    } else {
        std::puts("cfgmgr_init: checksum Error !!!");
        // The router runs on the factory values even when the flash will not take them.
        static_cast<void>(cfgmgr_factoryDefault());
    }
    return 0;
}

void cfgmgr_initForWriting() {
    prepare();
    initialised = true;
}

uint32_t cfgmgr_read(TabId tabid, const void* subRecord) {
    if (!ensureInitialised()) return 1;
    if (!isKnown(tabid)) {
        std::printf("cfgmgr_read: invalid tabid %u\n", static_cast<unsigned>(tabid));
        return 1;
    }
    if (!subRecord) {
        std::puts("cfgmgr_read: argument pBuf is NULL");
        return 1;
    }
    return 0;
}

uint32_t cfgmgr_write(TabId tabid, const void* subRecord) {
    return ensureInitialised() && isKnown(tabid) && subRecord ? 0 : 1;
}

uint32_t cfgmgr_task() {
    if (!initialised) {
        std::puts("cfgmgr_task: cfgmgr module not inited yet. quit the task!");
        return 1;
    }
    if (isBlank(*pRomeCfgParam)) {
        std::puts("cfgmgr_task: the record has not been loaded; the saved settings are kept");
        return 1;
    }
    if (encodeRecord() != 0) {
        std::puts("cfgmgr_task cfg2tlv fail !!");
        return 1;
    }
    if (writeImage() != 0) return 1;
    std::puts("cfgmgr_task write nvram successful");
    return 0;
}

bool cfgmgr_keepSavedImage() {
    // A manager that was never made ready has written nothing.
    if (!initialised) return true;
    if (readImage() && checkWordHolds(imageBuffer)) return true;
    std::puts("cfgmgr_task: the saved settings were erased; writing those in use again");
    if (encodeRecord() == 0 && writeImage() == 0) {
        std::puts("cfgmgr_task: the settings in use are in flash again");
        return true;
    }
    std::puts(
        "cfgmgr_task: flash holds no settings: those in use last until the router restarts, "
        "which then starts with its factory settings !!!");
    return false;
}

uint32_t cfgmgr_factoryDefault() {
    setFactoryValues(*pRomeCfgParam);
    if (const int result = encodeRecord(); result != 0) {
        std::printf("In cfgmgr_factoryDefault() cfg2tlv fail ret=%d !!\n", result);
        return 1;
    }
    return writeImage();
}

uint16_t cfgmgr_xorChecksum16(Bytes bytes) {
    uint16_t sum = 0;
    for (size_t at = 0; const auto word = readLayout<Be16>(bytes, at); at += sizeof(Be16)) {
        sum ^= *word;
    }
    return sum;
}

uint32_t cfgmgr_integrityCheck() {
    constexpr size_t checksumOffset = 14;
    constexpr size_t contentOffset = 320;
    const bool intact = readImage() && asText(imageBuffer).starts_with("rome") &&
                        cfgmgr_xorChecksum16(Bytes(imageBuffer).subspan(contentOffset)) ==
                            readLayout<Be16>(imageBuffer, checksumOffset)->value();
    std::puts(intact ? "\ncfgmgr_integrityCheck: ok" : "\ncfgmgr_integrityCheck: fail");
    return intact ? 0 : 1;
}

}  // namespace qm7
