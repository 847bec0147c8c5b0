const connected = byId("wan_ip").textContent !== "0.0.0.0";
byId("link").textContent = connected ? text("device.connected") : text("device.disconnected");
byId("link").classList.toggle("up", connected);
// The router writes its two buttons behind the modem's name.
byId("dial").append(field("connect"), field("disconnect"));
if (!connected) field("connect").className = "primary";
