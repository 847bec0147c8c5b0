/*
 * Makes the router's own kernel do the switching: nftables scripts shape the traffic, conntrack
 * knows the single flows, and ioctls and /proc give MACs and counters. DataPath keeps two
 * conntrack handles, one for queries, whose callback leaves its result in answer_, and one for
 * events, which watchNewFlows opens and serveEvents drains. Both callbacks hold a bare pointer to
 * the DataPath, so it must not move once built.
 */
#include "sim/switch/data_path.h"

#include <libnetfilter_conntrack/libnetfilter_conntrack.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <nftables/libnftables.h>
#include <sys/ioctl.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/file.h"
#include "base/strings.h"

namespace qm7::sim {
namespace {

bool control(unsigned long request, void* argument) {
    const Fd channel(socket(AF_INET, SOCK_DGRAM, 0));
    return ioctl(channel.get(), request, argument) == 0;
}

ifreq requestFor(const std::string& interface) {
    ifreq request{};
    // The struct starts as zeros and at most 15 of the 16 name bytes are filled, so the name ends
    // in a NUL although copy adds none.
    interface.copy(request.ifr_name, IFNAMSIZ - 1);
    return request;
}

void setKernelOption(const std::string& path, std::string_view value) {
    if (!writeAll(openFile(path, O_WRONLY).get(), value)) std::perror(path.c_str());
}

Endpoint endpointOf(const nf_conntrack* flow, nf_conntrack_attr address, nf_conntrack_attr port) {
    return {Ipv4::fromValue(ntohl(nfct_get_attr_u32(flow, address))),
            ntohs(nfct_get_attr_u16(flow, port))};
}

Endpoint destinationOf(const nf_conntrack* flow) {
    return endpointOf(flow, ATTR_ORIG_IPV4_DST, ATTR_ORIG_PORT_DST);
}

std::string describeFlow(const nf_conntrack* flow) {
    const Endpoint from = endpointOf(flow, ATTR_ORIG_IPV4_SRC, ATTR_ORIG_PORT_SRC);
    const Endpoint to = destinationOf(flow);
    return format("New connection, protocol %u: %s:%u -> %s:%u",
                  nfct_get_attr_u8(flow, ATTR_L4PROTO), from.address.str().c_str(), from.port,
                  to.address.str().c_str(), to.port);
}

}  // namespace

DataPath::DataPath()
    : nft_(nft_ctx_new(NFT_CTX_DEFAULT), nft_ctx_free),
      queries_(nfct_open(CONNTRACK, 0), nfct_close),
      events_(nullptr, nfct_close) {
    setKernelOption("/proc/sys/net/ipv4/ip_forward", "1");
    // On 3G, eth0 and ppp0 share an address, so answers come back another way than routes say.
    for (const auto& interface : std::filesystem::directory_iterator("/proc/sys/net/ipv4/conf")) {
        // The folder also holds "all" and "default": the kernel uses the larger of "all" and the
        // interface's own value, and an interface made later starts from "default".
        setKernelOption(interface.path() / "rp_filter", "0");
    }
    nfct_callback_register(
        queries_.get(), NFCT_T_ALL,
        [](nf_conntrack_msg_type, nf_conntrack* flow, void* self) -> int {
            static_cast<DataPath*>(self)->answer_ = destinationOf(flow);
            return NFCT_CB_CONTINUE;
        },
        this);
}

bool DataPath::load(const std::string& script) {
    // loaded_ changes only after a success, so a script that failed is run again when it is next
    // asked for.
    if (script != loaded_ && nft_run_cmd_from_buffer(nft_.get(), script.c_str()) != 0) return false;
    loaded_ = script;
    return true;
}

// A flow is found by either of its directions; only the answering one is known here.
std::optional<Endpoint> DataPath::originalDestination(Endpoint client, uint16_t port) {
    ifreq lan = requestFor(lanInterface);
    if (!control(SIOCGIFADDR, &lan)) return std::nullopt;

    // The key is the answering direction: from the router's LAN address and `port` to the client.
    // Conntrack wants network order, which the address from the ioctl already has.
    const std::unique_ptr<nf_conntrack, void (*)(nf_conntrack*)> flow(nfct_new(), nfct_destroy);
    nfct_set_attr_u8(flow.get(), ATTR_L3PROTO, AF_INET);
    nfct_set_attr_u8(flow.get(), ATTR_L4PROTO, IPPROTO_TCP);
    nfct_set_attr(flow.get(), ATTR_IPV4_SRC,
                  &reinterpret_cast<sockaddr_in&>(lan.ifr_addr).sin_addr);
    nfct_set_attr_u16(flow.get(), ATTR_PORT_SRC, htons(port));
    nfct_set_attr_u32(flow.get(), ATTR_IPV4_DST, htonl(client.address.value()));
    nfct_set_attr_u16(flow.get(), ATTR_PORT_DST, htons(client.port));

    // The query runs the callback before it returns, and runs none when no flow matches, so the
    // answer of an earlier call must go first. For a PC that asked for port 80 and was redirected
    // to 8080, answer_ then holds port 80.
    answer_.reset();
    nfct_query(queries_.get(), NFCT_Q_GET, flow.get());
    // A PC that connected straight to the port was not redirected.
    return answer_ && answer_->port != port ? answer_ : std::nullopt;
}

// Empties the whole IPv4 table, not just the flows of one mapping. NAT rules are consulted only
// for a flow's first packet, so flows already known would keep their old translation after a rule
// goes.
void DataPath::forgetFlows() {
    const uint32_t family = AF_INET;
    nfct_query(queries_.get(), NFCT_Q_FLUSH, &family);
}

void DataPath::watchNewFlows(std::function<void(const std::string&)> report) {
    report_ = std::move(report);
    if (events_) return;
    events_.reset(nfct_open(CONNTRACK, NF_NETLINK_CONNTRACK_NEW));
    if (!events_) return;
    // nfct_catch reads until the socket has nothing left; on a blocking socket it would wait there
    // and hold up its caller.
    setNonBlocking(eventFd());
    nfct_callback_register(
        events_.get(), NFCT_T_NEW,
        [](nf_conntrack_msg_type, nf_conntrack* flow, void* self) -> int {
            if ((nfct_get_attr_u32(flow, ATTR_STATUS) & IPS_NAT_MASK) != 0) {
                static_cast<DataPath*>(self)->report_(describeFlow(flow));
            }
            return NFCT_CB_CONTINUE;
        },
        this);
}

int DataPath::eventFd() const {
    return events_ ? nfct_fd(events_.get()) : -1;
}

void DataPath::serveEvents() {
    nfct_catch(events_.get());
}

std::optional<Mac> macOf(const std::string& interface) {
    ifreq request = requestFor(interface);
    if (!control(SIOCGIFHWADDR, &request)) return std::nullopt;
    return readLayout<Mac>(bytesOf(request.ifr_hwaddr.sa_data));
}

bool setMac(const std::string& interface, Mac mac) {
    ifreq request = requestFor(interface);
    request.ifr_hwaddr.sa_family = ARPHRD_ETHER;
    std::ranges::copy(mac.octets, request.ifr_hwaddr.sa_data);
    return control(SIOCSIFHWADDR, &request);
}

IntfCounters countersOf(std::initializer_list<std::string_view> interfaces) {
    IntfCounters sum{};
    // A count can stand right after the colon, as in eth0:123, so colons become spaces before the
    // words are split.
    const std::string devices = replaceAll(readFile("/proc/net/dev").value_or(""), ":", " ");
    for (std::string_view line : splitLines(devices)) {
        const auto words = splitWords(line);
        if (words.size() < 11 || std::ranges::count(interfaces, words[0]) == 0) continue;
        const auto column = [&](size_t i) { return parseNumber<uint64_t>(words[i]).value_or(0); };
        sum.rxBytes += column(1);
        sum.rxPackets += column(2);
        sum.errors += column(3);
        sum.dropped += column(4);
        sum.txBytes += column(9);
        sum.txPackets += column(10);
    }
    return sum;
}

}  // namespace qm7::sim
