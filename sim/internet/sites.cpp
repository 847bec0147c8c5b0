#include "sites.h"

#include "base/encode.h"
#include "base/strings.h"

namespace qm7::sim {

Response answer(const Request& request) {
    const std::string site = htmlEscape(request.host);
    return {.body = concat("<!DOCTYPE html>\n<title>", site, "</title>\n<h1>Welcome to ", site,
                           "</h1>\n<p>You asked for ", htmlEscape(request.target), " from ",
                           request.peer.str(), ".</p>\n")};
}

}  // namespace qm7::sim
