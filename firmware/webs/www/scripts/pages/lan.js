// A browser that reaches the router by its LAN address has to follow it to the new one.
field("ip").form.addEventListener("submit", event => {
    if (!event.defaultPrevented && location.hostname === field("ip").defaultValue) {
        remember("sessionStorage", "newAddress", fieldValue("ip"));
    }
});
// Left over if the router refused the change.
recallOnce("newAddress");

// A new LAN must still hold the DHCP server's pool and, in the same /24, its reservations, which
// a move to another one clears.
function holdsDhcp(routerAddress, netmask) {
    const router = parseAddress(routerAddress), block = address => Math.floor(address / 256);
    const sameBlock = block(router) === block(parseAddress(field("ip").defaultValue));
    const reserved = sameBlock ? dDat.map(row => parseAddress(parseRow(row, "ip mac").ip)) : [];
    return poolHoldsAPc(router, netmask, fieldValue("pool_start"), fieldValue("pool_end")) &&
        reserved.every(address => isLanHost(address, router, netmask));
}

// Both fields carry the check, and the refusal goes under the change that loses the pool or a
// reservation: the mask's when the new address would hold them with the old mask, the address's
// otherwise.
CHECKS.keepsDhcp = (_, input) => {
    const ip = field("ip"), mask = field("mask");
    if (fieldValue("pool_on") != 1 || CHECKS.mask(mask.value) || CHECKS.roomForClients(mask.value)) return;
    if (holdsDhcp(ip.value, mask.value)) return;
    const culprit = holdsDhcp(ip.value, mask.defaultValue) ? mask : ip;
    return input === culprit && text("error.move_dhcp");
};
