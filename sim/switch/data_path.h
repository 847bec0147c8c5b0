// The router's kernel, made to do to real packets what the switch hardware would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rtl8651/rtl8651.h"

struct nft_ctx;
struct nfct_handle;

namespace qm7::sim {

struct Endpoint {
    Ipv4 address;
    uint16_t port;
};

class DataPath {
public:
    DataPath();

    // Runs an nftables script, unless it is the one that ran last.
    [[nodiscard]] bool load(const std::string& script);

    // Where the TCP flow from `client`, now redirected to `port` of the router, was addressed to.
    std::optional<Endpoint> originalDestination(Endpoint client, uint16_t port);
    void forgetFlows();

    // From now on, serveEvents reports each translated flow that starts, as a line of text.
    void watchNewFlows(std::function<void(const std::string&)> report);
    int eventFd() const;  // -1 until then.
    void serveEvents();

private:
    using Conntrack = std::unique_ptr<nfct_handle, int (*)(nfct_handle*)>;

    std::unique_ptr<nft_ctx, void (*)(nft_ctx*)> nft_;
    Conntrack queries_, events_;
    std::string loaded_;
    std::optional<Endpoint> answer_;
    std::function<void(const std::string&)> report_;
};

std::optional<Mac> macOf(const std::string& interface);
bool setMac(const std::string& interface, Mac mac);
IntfCounters countersOf(std::initializer_list<std::string_view> interfaces);

}  // namespace qm7::sim
