// The server's loop. It waits for all its clients together and runs one handler at a time.
#pragma once

#include <cstdint>

#include "webs/http/connection.h"

namespace qm7 {

// Serves `port` on every address. `onSignal` runs between requests when a watched signal
// (base/signals.h) has come, and must take it. Returns -1, and only when the listening socket
// fails.
int httpd(uint16_t port, RequestHandler handler, void (*onSignal)());

// The two halves of httpd.
Fd openListener(uint16_t port);
int serveListener(Fd listener, RequestHandler handler, void (*onSignal)());

}  // namespace qm7
