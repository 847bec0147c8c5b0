// A browser that reaches the router by its LAN address has to follow it to the new one.
field("ip").form.addEventListener("submit", event => {
    if (!event.defaultPrevented && location.hostname === field("ip").defaultValue) {
        remember("sessionStorage", "newAddress", fieldValue("ip"));
    }
});
// Left over if the router refused the change.
recallOnce("newAddress");
