// Starting and stopping the three programs of the parental controls.
#pragma once

namespace qm7 {

// With `start`, starts those that do not run and has the proxy and the update checker reload their
// settings; without, stops those that run.
void restart_bvss_daemon(bool start);

}  // namespace qm7
