manageScheduledRules("enable name ip protocol priPort1 pubPort1", {name: ""}, 20);

// A server is a PC of the LAN or a host behind a static route through one, as the router tells it:
// the router would send traffic for any other address back out to the WAN.
CHECKS.forwardTarget = value => {
    const address = parseAddress(value), router = lanRouter(), mask = lanMask();
    const behind = ({route, mask: routeMask, gateway}) => {
        const bits = parseAddress(routeMask);
        return isLanHost(parseAddress(gateway), router, mask) &&
            (address & bits) >>> 0 === (parseAddress(route) & bits) >>> 0;
    };
    const reached = isLanHost(address, router, mask) ||
        lanRoutes.some(row => behind(parseRow(row, "route mask gateway")));
    return !reached && text("error.server_ip");
};
