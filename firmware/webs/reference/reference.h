// The reference interface: a second, form-based set of management pages with a server of its own.
// It is part of webs, but no role starts it and its templates do not ship (docs/reference-web.md).
#pragma once

namespace qm7 {

// With C linkage, so that the link can name them.
extern "C" {

// Opens port 80 and registers every handler; the bring-up must have run. 0, or -1 after a message.
int asp_initWebServer();

// Serves requests and the board's signals. Returns -1, and only when the server fails.
int asp_runWebServer();
}

}  // namespace qm7
