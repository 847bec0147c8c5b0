// Telling a Unix-like PC from a Windows one. An echo request normally has code 0; given another,
// Unix repeats it in the reply and Windows does not.
#pragma once

#include <chrono>
#include <optional>

#include "base/bytes.h"
#include "libbvClientInfo/client_record.h"

namespace qm7 {

// Unix or WindowsNoAv, which is also what silence means. Nothing when no probe can be made.
std::optional<AvStatus> CheckOS(Ipv4 client, std::chrono::milliseconds patience);

// Whether an IP packet is the reply to probe `identifier`, and repeats a code.
bool isUnixReply(Bytes packet, uint16_t identifier);

// The Internet checksum of RFC 1071.
uint16_t in_cksum(Bytes data);

}  // namespace qm7
