// The kernel's network interfaces and routes.
#pragma once

#include <string>
#include <vector>

#include "base/address.h"
#include "rtl8651/command.h"

namespace qm7 {

inline constexpr char lanAliasInterface[] = "eth1:1";  // Carries a public block on the LAN.
inline constexpr char pppInterface[] = "ppp0";

// Neither reports a request that the kernel refuses.
void setInterfaceIp(const char* name, Ipv4 address, Ipv4 mask);
void upInterface(const char* name);

enum class RouteAction { Add = 1, Delete = 2 };

inline constexpr int routeBadAddress = -1;
inline constexpr int routeBadOption = -2;
inline constexpr int routeRefused = -3;

// Adds or deletes the route that `words` describe, as in
// {"-net", "239.0.0.0", "netmask", "255.0.0.0", "eth1"}. 0, or one of the three above.
int INET_setroute(RouteAction action, const std::vector<std::string>& words);

void addDefaultRoute(Ipv4 gateway);
// The route that sends a network out of the LAN interface.
void setLanRoute(RouteAction action, Ipv4 network, Ipv4 mask);

}  // namespace qm7
