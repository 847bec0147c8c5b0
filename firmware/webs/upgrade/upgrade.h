// Replacing the firmware or all the settings. The caller restarts the device after `Done`.
#pragma once

#include <memory>

#include "config/record.h"

namespace qm7 {

enum class UpgradeResult {
    Done,
    Refused,  // Nothing was stopped or written.
    FlashFailed,
};

// The two management interfaces announce a firmware upload on the console in their own words.
enum class UploadLines { Tools, Reference };

// Checks the file, stops the daemons and writes the flash.
[[nodiscard]] UpgradeResult UpgradeFirmware(const char* path,
                                            UploadLines lines = UploadLines::Tools);

// The settings in an uploaded file, or nothing when it is not a settings file of this router.
[[nodiscard]] std::unique_ptr<RomeCfgParam> uploadedConfig(const char* path);
// Stops the daemons and replaces the record with the settings, which the caller has checked.
[[nodiscard]] UpgradeResult UpgradeConfig(const RomeCfgParam& uploaded);

// Here and in UpgradeConfig, a failed write leaves the settings in memory as they were.
[[nodiscard]] UpgradeResult restoreFactoryConfig();

}  // namespace qm7
