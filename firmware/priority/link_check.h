// Whether the 3G link carries traffic, and the count of checks that found it dead.
#pragma once

#include "priority/led.h"
#include "priority/signal_level.h"

namespace qm7 {

// Pings up to four targets, and brings the LED, the signal level and the count up to date.
[[nodiscard]] bool ppp_alive(CardType type, Led& led, SignalMeter& meter);

// Whether so many checks in a row have failed that redialling is of no use.
[[nodiscard]] bool redialsExhausted();
void clearRedialCount();

}  // namespace qm7
