// What the web sites of the simulated internet answer.
#pragma once

#include <string>

#include "base/address.h"

namespace qm7::sim {

struct Request {
    Ipv4 peer;
    std::string method, target;
    std::string host;  // In lower case, without the port.
    std::string head;  // The request line and the header lines, as sent.
    std::string body;
};

struct Response {
    std::string status = "200 OK";
    std::string contentType = "text/html";
    std::string body;
};

// Called from one thread for each connection.
Response answer(const Request& request);

}  // namespace qm7::sim
