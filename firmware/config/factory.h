// The settings that the router leaves the factory with.
#pragma once

#include "config/record.h"

namespace qm7 {

inline constexpr Ipv4 factoryLanAddress{192, 168, 0, 1}, factoryLanMask{255, 255, 255, 0};

// Sets every byte of the record.
void setFactoryValues(RomeCfgParam& record);

}  // namespace qm7
