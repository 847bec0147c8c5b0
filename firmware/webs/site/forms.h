// Collecting a form's input and running its handler.
#pragma once

#include "webs/http/request.h"

namespace qm7 {

// Holds an uploaded file, and nothing else of the request, for as long as its handler runs.
inline constexpr char uploadSpoolFile[] = "/var/firm.bin";

// For a request that lookup_resource found to be a form. The handler does not run when the body
// is too long or does not arrive.
void do_cgi(WebVar& request);

}  // namespace qm7
