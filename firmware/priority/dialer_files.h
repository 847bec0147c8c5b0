// The peer file, the option file and the two chat scripts of "pppd call evdo". The image's
// /etc/ppp names are links to these files under /var/ppp.
#pragma once

#include "priority/cards.h"
#include "priority/dial_account.h"

namespace qm7 {

void writeDialerFiles(const Card& card, const DialAccount& account);

}  // namespace qm7
