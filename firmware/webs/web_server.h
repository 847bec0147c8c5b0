// The web-server role of webs.
#pragma once

namespace qm7 {

// Serves the management pages for the life of the device. Returns -1 when the server fails.
int web_server_main();

}  // namespace qm7
