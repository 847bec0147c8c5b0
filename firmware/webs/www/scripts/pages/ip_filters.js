manageScheduledRules("row enable ip1 ip2 port1 port2 proto", {}, 8);
