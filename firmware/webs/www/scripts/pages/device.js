const connected = byId("wan_ip").textContent !== "0.0.0.0";
byId("link").textContent = connected ? text("device.connected") : text("device.disconnected");
byId("link").classList.toggle("up", connected);
if (!connected) field("connect").className = "primary";
