// Serving one discovery request: the exchange with a PC's security agent.
#pragma once

#include <chrono>

#include "base/address.h"
#include "bvss/bvrqRequestQueue.h"

namespace qm7 {

// Refresh: queries the agent and records its reply, or what a probe says of a PC that gives none
// within `patience`. PushPattern: sends the agent the newest versions.
void bvdp_CheckClientInfo(Ipv4 client, RequestType type,
                          std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace qm7
