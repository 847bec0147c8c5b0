// The clock and its time zone.
#pragma once

namespace qm7 {

int time_init();

// Gives the configured zone to this process and its children, to the switch and to /var/TZ.
void zone_init();

// Sets the clock, to the stored date or from the time servers, and arms the rule scheduler. For
// the start of the web server and for the owner who has just set the time.
void time_start();

// The same for every other occasion: a clock that was set by hand keeps running.
void time_refresh();

}  // namespace qm7
