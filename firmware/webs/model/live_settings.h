// The settings that a post changes before it saves them: the record, the web model and the working
// copies. They are remembered while a form handler runs; when flash refuses the handler's save,
// what the post changed goes back to what was remembered, which is what flash holds, so that
// nothing unsaved stays live or reaches flash with a later save of another page. Other programs
// write the record too (a link-up its addresses) while the save waits on flash: a field that
// another program has written since the save began keeps what that program wrote.
//
// The copy of what the switch was last given (ramServerpCfgParam) is not among them: a page whose
// save fails programs the switch again from the settings put back, and that copy tells what to
// take out.
#pragma once

#include <cstdint>

#include "config/cfgmgr.h"

namespace qm7 {

// Remembers the live settings for as long as it lives. Form handlers run inside one.
class [[nodiscard]] PostScope {
public:
    PostScope();
    PostScope(const PostScope&) = delete;
    PostScope& operator=(const PostScope&) = delete;
    ~PostScope();
};

// For a handler whose first step may load the stored record: that is what flash holds. The
// configuration manager of a server that runs without the bring-up is not ready before.
void loadRecordForSaving();

// Runs `save`, which writes the record as it stands to flash and returns 0 when that worked.
// Afterwards the live settings are as flash holds them: remembered anew, or put back. Outside a
// PostScope it only saves. Where a failed save had erased the saved settings, those in use (the
// ones put back) are written again at once.
[[nodiscard]] uint32_t saveLiveSettings(uint32_t (*save)() = cfgmgr_task);

// False after a failed save that left flash without settings, until a save works: the settings
// in use then last only until the router restarts, which starts with its factory settings.
[[nodiscard]] bool flashHoldsSettings();

}  // namespace qm7
