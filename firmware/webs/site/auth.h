// HTTP Basic authentication against the two web accounts.
#pragma once

#include "webs/http/request.h"

namespace qm7 {

// Takes the accounts and the realm from the web model. Until the next call the old ones hold, so a
// handler can change a password and still answer the request that carried the old one.
void http_set_password();

// Whether the request may have the resource that lookup_resource found; sets its `level`. A refusal
// has been answered with the challenge.
[[nodiscard]] bool auth_check(WebVar& request);

}  // namespace qm7
