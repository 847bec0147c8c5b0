// The boot steps of the features that start no daemon and need no WAN link. Each returns 0, or 1
// after a message when the record could not be loaded.
#pragma once

namespace qm7 {

// These only check that their settings can be read.
int vlan_init();
int nat_init();
int userDb_init();
int pptp_init();
int l2tp_init();
int alg_init();
int specialap_init();
int acl_init();
int dmz_init();
int udpblock_init();

int serverp_init();
// A static route that the driver refuses is switched off in the record.
int routing_init();
int napt_init();
int dos_init();
int pbnat_init();

// Gives the driver a WAN session's flood thresholds, scan sensitivity and LAN exemption.
void dos_setLimits(unsigned session);

// Tells the driver which attacks to watch for on a WAN session.
void dos_apply(unsigned session);

}  // namespace qm7
