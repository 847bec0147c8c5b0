// The fields of a PPPoE session, for its page, its form and the wizard. Their suffix is the number
// of the session, except where said.
#pragma once

#include "config/record.h"
#include "webs/reference/fields.h"

namespace qm7::reference {

inline constexpr uint32_t unnumberedLan = 1;  // In lanType.

// User name, password, service name, access concentrator and MTU.
Fields accountFields(PppoeCfgParam& session);

// Dial on demand, its time-out, and automatic reconnection.
Fields dialFields(PppoeCfgParam& session);

// The address and mask of the public block.
Fields blockFields(PppoeCfgParam& session);

// The kind and the text of a destination rule. The suffix adds its number, counted from 1.
Fields destinationFields(PppoeCfgParam& session, size_t rule);

// What every type of PPPoE posts.
[[nodiscard]] bool storeSession(const Request& request, PppoeCfgParam& session,
                                std::string_view suffix);

// What unnumbered PPPoE posts besides, without a suffix.
[[nodiscard]] bool storeUnnumbered(const Request& request, PppoeCfgParam& session);

inline bool isPppoeType(uint32_t type) {
    return type == CONNTYPE_PPPOE || type == CONNTYPE_UNNUMBERED_PPPOE ||
           type == CONNTYPE_MULTIPLE_PPPOE;
}

inline unsigned sessionsOfType(uint32_t type) {
    return type == CONNTYPE_MULTIPLE_PPPOE ? wanSessions : 1;
}

}  // namespace qm7::reference
