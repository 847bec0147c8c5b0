// The files of the web root. One whose name ends in ".asp" is a template, in which
//
//   <% function("first", second); %>
//
// is replaced by what that page function writes. There is no other scripting.
#pragma once

#include "webs/reference/server/server.h"

namespace qm7::reference {

// Answers every request, if only with "not found". Links that leave the web root are not followed.
UrlHandler documentHandler;

// Sends a file as it is, wherever it lies.
void sendFile(Request& request, const std::string& path);

}  // namespace qm7::reference
