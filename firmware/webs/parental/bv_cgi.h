// The entry of the parental-control endpoints, which the LAN's PCs use without an account.
#pragma once

#include <string_view>

#include "webs/http/request.h"

namespace qm7 {

// A path that holds this text belongs to bv_cgi, whether or not it names an endpoint.
inline constexpr std::string_view parentalPathMark = "brisvane/bv";

// Runs the endpoint of that name and ends the connection. An unknown name, a peer outside the LAN
// and a body that is too long or does not arrive get no reply.
void bv_cgi(WebVar& request, std::string_view path);

}  // namespace qm7
