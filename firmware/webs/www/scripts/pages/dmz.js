// The DMZ host must be a PC of the LAN, as the router tells it.
CHECKS.dmzHost = octet => !isLanHost(withLastOctet(octet), lanRouter(), lanMask()) && text("error.dmz_host");
