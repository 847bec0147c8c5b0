#include "bvdpd/bvCheckClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>

#include "base/deadline.h"
#include "bvdpd/bvCheckOS.h"
#include "bvss/bvdpMsgComposer.h"
#include "libbvIniParser/bvup_version.h"

namespace qm7 {
namespace {

bool SendHSAInfo(const Fd& udp, Ipv4 client, Bytes message) {
    const sockaddr_in agent = client.socketAddress(agentPort);
    return sendto(udp.get(), message.data(), message.size(), 0,
                  reinterpret_cast<const sockaddr*>(&agent), sizeof agent) >= 0;
}

// The first datagram from the PC, whatever port it uses. Nobody else may answer for it.
std::optional<BvdpHSADRM> RecvHSAInfo(const Fd& udp, Ipv4 client, const Deadline& deadline) {
    while (deadline.waitFor(udp.get(), POLLIN)) {
        BvdpHSADRM reply{};
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t count = recvfrom(udp.get(), &reply, sizeof reply, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (count >= 0 && Ipv4::from(sender.sin_addr) == client) return reply;
    }
    return std::nullopt;
}

void refresh(const Fd& udp, Ipv4 client, std::chrono::milliseconds patience) {
    if (!SendHSAInfo(udp, client, bytesOf(bvdpx_PrepareDQM()))) return;
    if (const auto reply = RecvHSAInfo(udp, client, Deadline(patience))) {
        bvdpx_ParseHSADRM(bytesOf(*reply), client);
    } else if (const auto status = CheckOS(client, patience)) {
        bvdp_UpdateClientInfo({client}, {.status = *status});
    }
}

void pushPattern(const Fd& udp, Ipv4 client) {
    const UPInfo newest = bvup_GetNewestUPInfo();
    const BvdpDRM response = bvdpx_PrepareDRM(client, bvup_MakeVersionString(newest.patternVersion),
                                              std::to_string(newest.programVersion.value()));
    SendHSAInfo(udp, client, bytesOf(response));
}

}  // namespace

void bvdp_CheckClientInfo(Ipv4 client, RequestType type, std::chrono::milliseconds patience) {
    const Fd udp(socket(AF_INET, SOCK_DGRAM, 0));
    if (!udp) return;
    if (type == RequestType::Refresh) refresh(udp, client, patience);
    if (type == RequestType::PushPattern) pushPattern(udp, client);
}

}  // namespace qm7
