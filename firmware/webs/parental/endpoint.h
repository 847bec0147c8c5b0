// The parental-control endpoints: what each is given and what it answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/address.h"

namespace qm7 {

// The value of `key` among the pairs "a=1&b=2", still encoded. A line end also ends a pair; a zero
// byte stays in the value, for its reader to refuse. A key that is missing from a text is logged.
std::optional<std::string_view> find_key_value(std::string_view text, std::string_view key);

struct EndpointCall {
    Ipv4 peer;
    std::string_view body;  // Empty unless the request is a POST.
    int content_length;     // -1 when none was announced.

    std::optional<std::string_view> value(std::string_view key) const {
        return find_key_value(body, key);
    }
};

// The body of a "200 OK", which is also how failures are told. Nothing closes without a reply.
using EndpointReply = std::optional<std::string>;

// For the security agents: the discovery response to a posted query, and the router's identity.
EndpointReply get_router_info(const EndpointCall& call);
EndpointReply get_router_build(const EndpointCall& call);
// By `action`: "get" the router's report, "put" the caller's scan, "chk" its report exception.
EndpointReply get_report(const EndpointCall& call);

// For the forms of the block and login pages, and for the dashboard.
EndpointReply bvLogonCgi(const EndpointCall& call);
EndpointReply bvLogoutCgi(const EndpointCall& call);

}  // namespace qm7
