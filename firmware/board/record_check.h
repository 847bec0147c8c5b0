// The check with which every boot step starts.
#pragma once

#include <cstdio>

#include "config/cfgmgr.h"

namespace qm7 {

// 0, or 1 after a message in the name of `routine` when the record could not be loaded from flash.
inline int checkReadable(const char* routine, TabId tabid, const void* subRecord) {
    if (cfgmgr_read(tabid, subRecord) == 0) return 0;
    std::printf("%s: call cfgmgr_read fail\n", routine);
    return 1;
}

}  // namespace qm7
