// Writing a reply and ending its connection.
#pragma once

#include <string_view>

#include "webs/http/request.h"
#include "webs/http/status.h"

namespace qm7 {

inline constexpr int noLength = -1;

// Writes the status line and the headers into `resp_buf`, without sending them. An empty text and
// `noLength` leave their header out.
void send_headers(WebVar& request, int status, std::string_view reason,
                  std::string_view extraHeader, std::string_view contentType, int length,
                  std::string_view lastModified = {});

// Sends `resp_buf` and the body, and ends the connection.
void send_response(WebVar& request, std::string_view body = {});

// The server's own error answers.
using HttpError = HttpStatus;

void send_error(WebVar& request, HttpError error, std::string_view extraHeader = {});

// Ends the connection, with or without a reply. Harmless when it has ended already. While the peer
// is still sending only our half is closed and `conn_fd` stays open, for the server to drain: a
// full close would reset the connection and take the reply with it.
void endConnection(WebVar& request);

// By the name's extension, in any case.
std::string_view get_mime_type(std::string_view name);

}  // namespace qm7
