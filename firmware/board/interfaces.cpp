#include "board/interfaces.h"

#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstring>

#include "base/fd.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr int smallestMss = 64;
constexpr int largestMss = 32768;
constexpr int smallestWindow = 128;

Fd controlSocket() {
    return Fd(socket(AF_INET, SOCK_DGRAM, 0));
}

sockaddr genericAddress(Ipv4 address) {
    const sockaddr_in inet = address.socketAddress();
    sockaddr generic;
    static_assert(sizeof generic == sizeof inet);
    std::memcpy(&generic, &inet, sizeof generic);
    return generic;
}

ifreq requestFor(std::string_view name) {
    ifreq request{};
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    return request;
}

void setAddress(const char* name, unsigned long which, Ipv4 address) {
    ifreq request = requestFor(name);
    request.ifr_addr = genericAddress(address);
    ioctl(controlSocket().get(), which, &request);
}

struct Route {
    Ipv4 target{}, mask{}, gateway{};
    unsigned short flags = RTF_UP;
    unsigned mss = 0, window = 0;
    std::string device;
};

int readAddress(std::string_view word, Ipv4& address) {
    const auto parsed = word == "default" ? Ipv4{} : Ipv4::parse(word);
    if (!parsed) {
        std::fprintf(stderr, "can't resolve %s\n", std::string(word).c_str());
        return routeBadAddress;
    }
    address = *parsed;
    return 0;
}

int readMask(std::string_view word, Route& route) {
    return readAddress(word, route.mask);
}

int readGateway(std::string_view word, Route& route) {
    return word == "default" ? routeBadOption : readAddress(word, route.gateway);
}

int readMss(std::string_view word, Route& route) {
    const int mss = leadingNumber(word);
    route.mss = mss;
    return mss < smallestMss || mss > largestMss ? routeBadOption : 0;
}

int readWindow(std::string_view word, Route& route) {
    const int window = leadingNumber(word);
    route.window = window;
    return window < smallestWindow ? routeBadOption : 0;
}

int readDevice(std::string_view word, Route& route) {
    route.device = word;
    return 0;
}

int skipValue(std::string_view, Route&) {
    return 0;
}

struct RouteOption {
    std::string_view name;
    unsigned short flag;
    int (*readValue)(std::string_view word, Route& route);  // Null when it takes none.
};

constexpr RouteOption routeOptions[] = {
    {"metric", 0, skipValue},
    {"netmask", 0, readMask},
    {"gw", RTF_GATEWAY, readGateway},
    {"gateway", RTF_GATEWAY, readGateway},
    {"mss", RTF_MSS, readMss},
    {"window", RTF_WINDOW, readWindow},
    {"irtt", 0, skipValue},
    {"reject", 0, nullptr},
    {"mod", RTF_MODIFIED, nullptr},
    {"dyn", RTF_DYNAMIC, nullptr},
    {"reinstate", RTF_REINSTATE, nullptr},
    {"device", 0, readDevice},
    {"dev", 0, readDevice},
};

const RouteOption* findOption(std::string_view word) {
    for (const RouteOption& option : routeOptions) {
        if (option.name == word) return &option;
    }
    return nullptr;
}

int readOptions(std::span<const std::string> words, Route& route) {
    for (auto word = words.begin(); word != words.end(); ++word) {
        const RouteOption* option = findOption(*word);
        if (!option) {
            if (!route.device.empty()) return routeBadOption;
            route.device = *word;
            continue;
        }
        route.flags |= option->flag;
        if (!option->readValue) continue;
        if (++word == words.end()) return routeBadOption;
        if (const int error = option->readValue(*word, route)) return error;
    }
    return 0;
}

bool maskFits(const Route& route) {
    if (route.mask.isZero()) return true;
    return !(route.flags & RTF_HOST) && route.mask.isNetmask() &&
           (route.target & ~route.mask).isZero();
}

int readRoute(std::span<const std::string> words, Route& route) {
    const bool markedNetwork = !words.empty() && words[0] == "-net";
    const bool markedHost = !words.empty() && words[0] == "-host";
    if (markedNetwork || markedHost) words = words.subspan(1);
    if (words.empty()) return routeBadOption;

    std::fprintf(stderr, "target %s\n", words[0].c_str());
    if (const int error = readAddress(words[0], route.target)) return error;
    if (markedHost || (!markedNetwork && words[0] != "default")) route.flags |= RTF_HOST;
    if (const int error = readOptions(words.subspan(1), route)) return error;
    return maskFits(route) ? 0 : routeBadOption;
}

int giveToKernel(RouteAction action, Route& route) {
    const bool deleting = action == RouteAction::Delete;
    if (!deleting && (route.flags & RTF_HOST)) route.mask = hostMask;

    rtentry entry{};
    entry.rt_dst = genericAddress(route.target);
    entry.rt_genmask = genericAddress(route.mask);
    entry.rt_gateway = genericAddress(route.gateway);
    entry.rt_flags = route.flags;
    entry.rt_mtu = route.mss;
    entry.rt_window = route.window;
    entry.rt_dev = route.device.empty() ? nullptr : route.device.data();

    const Fd control = controlSocket();
    if (!control) {
        std::perror("socket");
        return routeRefused;
    }
    if (ioctl(control.get(), deleting ? SIOCDELRT : SIOCADDRT, &entry) != 0) {
        std::perror(deleting ? "SIOCDELRT" : "SIOCADDRT");
        return routeRefused;
    }
    return 0;
}

}  // namespace

void setInterfaceIp(const char* name, Ipv4 address, Ipv4 mask) {
    setAddress(name, SIOCSIFADDR, address);
    setAddress(name, SIOCSIFNETMASK, mask);
    upInterface(name);
}

void upInterface(const char* name) {
    ifreq request = requestFor(name);
    request.ifr_flags = IFF_UP | IFF_RUNNING | IFF_MULTICAST;
    ioctl(controlSocket().get(), SIOCSIFFLAGS, &request);
}

int INET_setroute(RouteAction action, const std::vector<std::string>& words) {
    Route route;
    if (const int error = readRoute(words, route)) return error;
    return giveToKernel(action, route);
}

void addDefaultRoute(Ipv4 gateway) {
    INET_setroute(RouteAction::Add, {"default", "gw", gateway.str()});
}

void setLanRoute(RouteAction action, Ipv4 network, Ipv4 mask) {
    INET_setroute(action, {"-net", (network & mask).str(), "netmask", mask.str(), lanInterface});
}

}  // namespace qm7
