// The request that the anti-virus page's popup makes: recognising it, and naming the router in it.
#pragma once

#include <string>
#include <string_view>

namespace qm7 {

// Whether the request is for the dashboard's host and path, followed by the placeholder alone.
bool check_dashboard_url(std::string_view host, std::string_view url);

// The head of such a request with the router's identity in place of the placeholder. `url` is a
// part of `head`.
std::string withBoxIdentity(std::string_view head, std::string_view url);

}  // namespace qm7
