// From the parental settings of the web model to bv.conf and the running sessions.
#pragma once

namespace qm7 {

// Rewrites the keys that the settings own, and leaves the rest of the file as it is, the saved
// client list included. On failure the file is unchanged. wardproxy sees the change at its next
// reload.
[[nodiscard]] bool write_bvss_config();

// Call it before write_bvss_config: when the idle time-out is about to be switched on or off, the
// sessions in progress follow. Those with a fixed length keep it.
extern "C" void check_idle_timeout();

}  // namespace qm7
