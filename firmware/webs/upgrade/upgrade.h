// Replacing the firmware or all the settings. The caller restarts the device after `Done`.
#pragma once

namespace qm7 {

enum class UpgradeResult {
    Done,
    Refused,  // Nothing was stopped or written.
    FlashFailed,
};

// The two management interfaces announce a firmware upload on the console in their own words.
enum class UploadLines { Tools, Reference };

// Both check the file, stop the daemons and write the flash.
[[nodiscard]] UpgradeResult UpgradeFirmware(const char* path,
                                            UploadLines lines = UploadLines::Tools);
[[nodiscard]] UpgradeResult UpgradeConfig(const char* path);

// Here and in UpgradeConfig, a failed write leaves the record in memory as it was.
[[nodiscard]] UpgradeResult restoreFactoryConfig();

}  // namespace qm7
