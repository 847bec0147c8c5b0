#include "bvdpd/bvCheckOS.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/fd.h"

namespace qm7 {
namespace {

constexpr uint8_t echoReply = 0, echoRequest = 8;
constexpr uint8_t probeCode = 19;
constexpr uint16_t probeSequence = 256;

struct IcmpEcho {
    uint8_t type, code;
    Be16 checksum, identifier, sequence;
};

struct Probe {
    IcmpEcho echo;
    uint8_t data;
};

uint16_t UniqueID() {
    return static_cast<uint16_t>(getpid());
}

// Connecting also keeps the packets of every other host away from the socket.
bool SendData(const Fd& icmp, Ipv4 client) {
    Probe probe{{echoRequest, probeCode, 0, UniqueID(), probeSequence}};
    probe.echo.checksum = in_cksum(bytesOf(probe));
    const sockaddr_in peer = client.socketAddress();
    return connect(icmp.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 &&
           sendAll(icmp.get(), asText(bytesOf(probe)));
}

// One packet; empty when none comes.
std::string RcvData(const Fd& icmp, std::chrono::milliseconds patience) {
    char packet[512];
    const ssize_t count = waitFor(icmp.get(), POLLIN, patience) ? readSome(icmp.get(), packet) : 0;
    return count > 0 ? std::string(packet, count) : "";
}

}  // namespace

std::optional<AvStatus> CheckOS(Ipv4 client, std::chrono::milliseconds patience) {
    const Fd icmp(socket(AF_INET, SOCK_RAW, IPPROTO_ICMP));
    if (!icmp) return std::nullopt;
    const bool isUnix =
        SendData(icmp, client) && isUnixReply(asBytes(RcvData(icmp, patience)), UniqueID());
    return isUnix ? AvStatus::Unix : AvStatus::WindowsNoAv;
}

bool isUnixReply(Bytes packet, uint16_t identifier) {
    if (packet.empty()) return false;
    const size_t ipHeaderLength = (packet[0] & 0x0F) * sizeof(uint32_t);
    const auto echo = readLayout<IcmpEcho>(packet, ipHeaderLength);
    return echo && echo->type == echoReply && echo->identifier == identifier && echo->code != 0;
}

uint16_t in_cksum(Bytes data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); ++i) sum += i % 2 == 0 ? data[i] << 8 : data[i];
    while (sum > UINT16_MAX) sum = (sum >> 16) + (sum & UINT16_MAX);
    return static_cast<uint16_t>(~sum);
}

}  // namespace qm7
