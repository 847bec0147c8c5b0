// Boot: from the configuration record to a running router, and the signals that it then obeys.
#pragma once

#include "board/wan_setup.h"

namespace qm7 {

// 0 when every feature was brought up. 1 or -1 when the record could not be loaded, which ends the
// bring-up early; also 1, after a complete bring-up, when the MAC filter could not be installed
// in full. With wanlan_setup as the argument, the stored connection type is used instead of 3G.
int sysInit(void (*setUpNetwork)() = wanlan_init);

// For a web server that starts without the bring-up: makes the record ready to be edited and saved.
// It is loaded from flash only when nobody has done so since power-up. False when that fails.
[[nodiscard]] bool adoptRecord();

// Does the work of the signals that have come since the last call: dial on demand, factory reset,
// saving imported wireless settings. The web server calls it between requests, so that none of
// this can fall into the middle of a page's own flash write, and polls signalFd() while it waits.
void board_handleSignals();

// Both restart the board.
void call_default_gpio();
void call_wcn_update();

}  // namespace qm7
