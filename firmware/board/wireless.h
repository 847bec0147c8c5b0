// Turning the wireless sub-record into a running access point at boot.
#pragma once

namespace qm7 {

inline constexpr unsigned wirelessCards = 1;

// Sets up and opens the access point. Always 0: the router boots without a radio too.
int wlan_init();

// Creates and configures a card's access point, leaving it down. 0, or -1 for a disabled card.
int wlan_setup(unsigned card);

void wds_up(unsigned card);

}  // namespace qm7
