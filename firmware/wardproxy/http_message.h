// What becomes of one request: its bytes go to the server, or the proxy answers it with a page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wardproxy/conn.h"

namespace qm7 {

enum class MessageState {
    None,
    Relay,
    Block,            // The page on which a parent can override.
    Redirect,         // The anti-virus page.
    BlockUser,        // The page on which another account can override.
    BlockUserDenied,  // The same, saying that the chosen account may not see the site either.
    Login,
    BadRequest,      // No page: a bare refusal.
    NotImplemented,  // The same, for a body in a coding that the proxy does not pass.
};

// The pages show at most this much of a request's target, as they always have. No decision sees
// less than the whole.
inline constexpr size_t shownTargetLimit = 2047;

struct http_message {
    MessageState state = MessageState::None;
    // For the pages.
    std::string url;  // Host and path.
    uint32_t categoryCode = 0;

    bool isAnsweredHere() const {
        return state != MessageState::None && state != MessageState::Relay;
    }
};

// Passes bytes of a relayed request on, as bvConnPass does, and drops those of any other.
void http_message_write(const http_message& message, bvConn& server, std::string_view bytes);

// Sends the message's page, if it has one. The page has no length: the connection must end there.
void http_message_flush(const http_message& message, bvConn& client);

}  // namespace qm7
