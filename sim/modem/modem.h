// The simulated 3G modem.
#pragma once

#include <optional>

#include "base/fd.h"
#include "priority/card_database.h"

namespace qm7::sim {

enum class Manner { Normal, Silent, Babbling, NoCarrier };

struct Modem {
    CardModel model = cardDatabase[0];
    unsigned tty = 0;  // Of a serial card.
    Manner manner = Manner::Normal;
};

// Answers AT commands on the master side of a pseudo-terminal.
[[noreturn]] void serveCommands(const Modem& modem, const Fd& port);

// Rewrites the kernel's two USB lists to show this modem, or none.
void publishUsbLists(const std::optional<Modem>& modem);

}  // namespace qm7::sim
