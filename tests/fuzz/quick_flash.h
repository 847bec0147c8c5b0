// The flash as plain memory, in the place of flashdrv. Through the driver and the chip model a save
// would take a hundred times as long as the request that asks for it.
#pragma once

#include "config/image.h"

namespace qm7::fuzz {

struct QuickFlash {
    CcfgImage settings;
    int writes;  // Of the settings or of firmware.
};
extern QuickFlash flash;

}  // namespace qm7::fuzz
