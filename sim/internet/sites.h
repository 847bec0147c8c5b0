// What the web sites of the simulated internet answer.
#pragma once

#include <string>

#include "base/address.h"

namespace qm7::sim {

struct Request {
    Ipv4 peer;
    std::string method, target;
    // As a web server takes it: from a target in absolute form, else the first Host header; in
    // lower case, without the port and a trailing dot.
    std::string host;
    std::string head;  // The request line and the header lines, as sent.
    std::string body;
};

struct Response {
    std::string status = "200 OK";
    std::string contentType = "text/html";
    std::string body;
    size_t copies = 1;    // The body is sent this many times over.
    bool silent = false;  // Nothing is sent, and the connection stays open.
};

// Every site has a welcome page at any path, and beside it:
//   /bulk/N   N MiB of the bytes 0 to 255, over and over
//   /echo     the request's body as it came; a chunked one with its chunk sizes
// Called from one thread for each connection.
Response answer(const Request& request);

}  // namespace qm7::sim
