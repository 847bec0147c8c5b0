// A browser that reaches the router by its LAN address has to follow it to the new one.
field("ip").form.addEventListener("submit", event => {
    if (!event.defaultPrevented && location.hostname === field("ip").defaultValue) {
        remember("sessionStorage", "newAddress", fieldValue("ip"));
    }
});
// Left over if the router refused the change.
recallOnce("newAddress");

// A new LAN must still hold the DHCP server's pool and, in the same /24, its reservations, which
// a move to another one clears. Both fields carry the check, and the one that the owner changed
// shows the refusal: the mask when only the mask changed, the address otherwise.
CHECKS.keepsDhcp = (_, input) => {
    const ip = field("ip"), mask = field("mask");
    const changed = control => control.value !== control.defaultValue;
    if (input !== (changed(mask) && !changed(ip) ? mask : ip)) return;
    const router = parseAddress(ip.value), netmask = mask.value;
    if (fieldValue("pool_on") != 1 || CHECKS.mask(netmask) || CHECKS.roomForClients(netmask)) return;
    const sameBlock = Math.floor(router / 256) === Math.floor(parseAddress(ip.defaultValue) / 256);
    const reserved = sameBlock ? dDat.map(row => parseAddress(parseRow(row, "ip mac").ip)) : [];
    const fits = poolHoldsAPc(router, netmask, fieldValue("pool_start"), fieldValue("pool_end")) &&
        reserved.every(address => isLanHost(address, router, netmask));
    return !fits && text("error.move_dhcp");
};
