// Replacing the firmware or all the settings. The caller restarts the device after `Done`.
#pragma once

#include <memory>

#include "config/record.h"

namespace qm7 {

enum class UpgradeResult {
    Done,
    Refused,      // Nothing was stopped or written.
    FlashFailed,  // The settings and the daemons of a refused load are as they were.
};

// The two management interfaces announce a firmware upload on the console in their own words.
enum class UploadLines { Tools, Reference };

// Checks the file, stops the daemons and writes the flash.
[[nodiscard]] UpgradeResult UpgradeFirmware(const char* path,
                                            UploadLines lines = UploadLines::Tools);

// The settings in an uploaded file, or nothing when it is not a settings file of this router.
[[nodiscard]] std::unique_ptr<RomeCfgParam> uploadedConfig(const char* path);
// Replaces the record with the settings, which the caller has checked, and stops the daemons once
// flash holds them.
[[nodiscard]] UpgradeResult UpgradeConfig(const RomeCfgParam& uploaded);

// Here and in UpgradeConfig, a failed write leaves the settings in memory as they were.
[[nodiscard]] UpgradeResult restoreFactoryConfig();

}  // namespace qm7
