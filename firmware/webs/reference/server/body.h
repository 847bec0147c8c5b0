// Reading a request's variables, and spooling a body that is too large for memory.
#pragma once

#include "webs/reference/server/request.h"

namespace qm7::reference {

// The whole body of a request that is marked `spooled`, for as long as that request lasts.
inline constexpr char spoolFile[] = "/var/run.bix";

// False, after an error page, when the body is too large for its target or did not come whole.
[[nodiscard]] bool readVariables(Request& request, bool maySpool);

}  // namespace qm7::reference
