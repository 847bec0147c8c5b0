// What the web sites of the simulated internet answer.
#pragma once

#include <chrono>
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

// How the end of the body is shown. Cut and Reset declare a length, and then end the connection
// where the body pauses, by an orderly close or a reset.
enum class Framing { Length, Chunked, UntilClose, Cut, Reset };

struct Response {
    std::string status = "200 OK";
    std::string contentType = "text/html";
    std::string body;
    size_t copies = 1;    // The body is sent this many times over.
    bool silent = false;  // Nothing is sent, and the connection stays open.
    Framing framing = Framing::Length;
    // With a protocol: a 101 that switches to it, whatever the request asked, and then every byte
    // that comes is sent back, as by an echo service over WebSocket.
    std::string switchTo;
    std::chrono::seconds pauseBeforeHead{}, pauseMidway{};  // Midway through the body.
};

// Every site has a welcome page at any path, and beside it:
//   /bulk/N   N MiB of the bytes 0 to 255, over and over
//   /echo     the request's body as it came; a chunked one with its chunk sizes
//   /pause/S/length, /pause/S/chunked, /pause/S/close
//             1000 bytes, with a pause of S seconds after the first 500; the body's end shown by
//             Content-Length, by chunks, or by the end of the connection
//   /pause/S/cut, /pause/S/reset
//             Content-Length 1000, and after the first 500 and the pause the connection ends, in
//             order or by a reset
//   /late/S   the request's body as for /echo, S seconds after it came
//   /switch/P a 101 that switches to the protocol P, asked for or not, and then an echo
// A request that expects 100-continue gets it before its body is read.
// Called from one thread for each connection.
Response answer(const Request& request);

}  // namespace qm7::sim
