// The server's loop. It waits for all its clients together and runs one handler at a time.
#pragma once

#include <cstdint>

#include "webs/http/connection.h"

namespace qm7 {

// Serves `port` on every address. `onSignal` runs between requests when a watched signal
// (base/signals.h) has come, and must take it. Returns -1, and only when the listening socket
// fails.
int httpd(uint16_t port, RequestHandler handler, void (*onSignal)());

// For a handler: stopListening refuses every connection from now on, also those that have not been
// taken yet, and resets every other one whose request is still unanswered, until resumeListening
// listens on the port again. A router about to restart stops listening, so that no browser takes
// its answer for that of the router that comes back.
void stopListening();
void resumeListening();

// The two halves of httpd.
Fd openListener(uint16_t port);
int serveListener(Fd listener, RequestHandler handler, void (*onSignal)());

}  // namespace qm7
