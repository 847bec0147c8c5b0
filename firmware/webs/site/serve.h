// Answering a request: from the name that it asks for to a file, a page, a download or a form.
#pragma once

#include <string_view>

#include "webs/http/request.h"

namespace qm7 {

// The management server's answer to a well-formed request head.
void handle_request(WebVar& request);

// Looks the name up, checks the account and answers. Also how a handler sends its reply page.
void do_file(WebVar& request, std::string_view name);

}  // namespace qm7
