#include "webs/upgrade/upgrade.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/shared_memory.h"
#include "board/daemons.h"
#include "board/system_log.h"
#include "config/cfgmgr.h"
#include "config/factory.h"
#include "config/image.h"
#include "flashdrv/flashdrv.h"
#include "webs/model/live_settings.h"
#include "webs/upgrade/firmware_image.h"

namespace qm7 {
namespace {

constexpr char watchdogPidFile[] = "/var/run/wdog.pid";
constexpr const char* servicePidFiles[] = {
    udhcpcPidFile,  udhcpdPidFile, noIpPidFile,  dnrdPidFile,
    syslogdPidFile, klogdPidFile,  upnpdPidFile,
};

// The spool is in memory already: mapping it spares a second copy of the image.
class MappedFile {
public:
    explicit MappedFile(const char* path) {
        const Fd file = openFile(path, O_RDWR);
        const off_t size = file ? lseek(file.get(), 0, SEEK_END) : 0;
        if (size <= 0) return;
        mapping_ = mapShared(file.get(), 0, size);
        if (mapping_) bytes_ = {static_cast<const uint8_t*>(mapping_.get()), size_t(size)};
    }

    // Empty when the file cannot be read.
    Bytes bytes() const { return bytes_; }

private:
    Mapping mapping_;
    Bytes bytes_;
};

// `end` counts the file and the CR LF "--" that follow it in the request.
void announceUpload(size_t used, size_t fileSize) {
    constexpr size_t boundaryStart = 4;
    std::printf("Upload Firmsize %zu, end:%zu \n", used, fileSize + boundaryStart);
}

void announceFirmware(UploadLines lines, size_t imageSize, size_t fileSize) {
    if (lines == UploadLines::Tools) return announceUpload(imageSize, fileSize);
    std::printf("Upload Firmsize %zu \n", imageSize);
}

void stopServices() {
    for (const char* pidFile : servicePidFiles) stopDaemon(pidFile, SIGKILL);
}

void quietenForFlashing() {
    stopDaemon(priorityPidFile, SIGKILL);
    stopDaemon(modemLinkPidFile, SIGKILL);
    stopServices();
    stopDaemon(ddnsPidFile, SIGKILL);
    run({"gpio", "1", "1", "6", "5"});
    stopDaemon(watchdogPidFile, SIGKILL);
    run({"gpio", "2", "1", "10", "9"});
    run({"ifconfig", "ath0", "down"});
}

// `replace` gives the record its new values; `save` writes it and returns the configuration
// manager's result.
template <typename Replace>
UpgradeResult replaceRecord(Replace replace, uint32_t (*save)()) {
    loadRecordForSaving();
    replace(*pRomeCfgParam);
    return saveLiveSettings(save) == 0 ? UpgradeResult::Done : UpgradeResult::FlashFailed;
}

}  // namespace

UpgradeResult UpgradeFirmware(const char* path, UploadLines lines) {
    const MappedFile file(path);
    const auto image = firmwareImageIn(file.bytes(), flashdrv_getRunImageCapacity());
    // The write keeps two of the image's words in the board information.
    if (!image || flashdrv_loadBoardInfo() != 0) return UpgradeResult::Refused;
    announceFirmware(lines, image->size(), file.bytes().size());

    quietenForFlashing();
    std::puts(lines == UploadLines::Tools ? "Start Flash Writing....." : "Start Flash Writing  ");
    if (flashdrv_updateImg(*image, flashdrv_getRunImageAddr()) == 0) return UpgradeResult::Done;
    std::puts("flashdrv_updateImg fail");
    return UpgradeResult::FlashFailed;
}

std::unique_ptr<RomeCfgParam> uploadedConfig(const char* path) {
    const MappedFile file(path);
    // Before the checks: the console shows the size of a refused file too.
    if (!file.bytes().empty()) announceUpload(file.bytes().size(), file.bytes().size());
    const auto uploaded = readLayout<RomeCfgParam>(file.bytes());
    if (!uploaded || isBlank(*uploaded) || !recordIsWellFormed(*uploaded) ||
        asText(file.bytes()).ends_with(HWID)) {
        return nullptr;
    }
    return std::make_unique<RomeCfgParam>(*uploaded);
}

UpgradeResult UpgradeConfig(const RomeCfgParam& uploaded) {
    const UpgradeResult result =
        replaceRecord([&](RomeCfgParam& record) { record = uploaded; }, cfgmgr_task);
    // Only now: after a refused write the router runs on as before, names resolved and PCs leased.
    if (result == UpgradeResult::Done) stopServices();
    return result;
}

UpgradeResult restoreFactoryConfig() {
    // The factory values go in before the write, which sets them again, so that a refused write
    // knows what it would have changed.
    return replaceRecord(setFactoryValues, cfgmgr_factoryDefault);
}

}  // namespace qm7
