// The conversation between firmware and the board's switch, in packets over a local socket. Like a
// kernel driver, the switch is given only the four command words and reaches into the caller's
// memory for whatever they point to.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/switch_port.h"

namespace qm7::simwire {

inline constexpr char switchSocket[] = "/.board/switch.sock";

// The firmware's first packet.
struct SwitchRequest {
    Text<16> interface;
    re865xIoctlBlock block;
};

// Each packet of the switch starts with one of these.
struct SwitchStep {
    enum Kind : uintptr_t {
        Read,      // Send me `size` bytes from `address`.
        ReadText,  // The same, but stop behind a NUL.
        Write,     // Put the `size` bytes that follow at `address`.
        Taken,     // The command is done.
        Refused,   // The command failed; `size` is the errno.
    };
    Kind kind;
    uintptr_t address, size;
};

inline constexpr size_t largestTransfer = 256;

}  // namespace qm7::simwire
