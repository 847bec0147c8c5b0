#include "webs/parental/bv_cgi.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

#include "base/strings.h"
#include "webs/http/connection.h"
#include "webs/http/response.h"
#include "webs/model/web_model.h"
#include "webs/parental/endpoint.h"

namespace qm7 {
namespace {

// Of head and body together.
constexpr size_t maxRequestSize = 81920;
static_assert(maxRequestSize <= maxGatheredBody, "a stalled body must not hold up the server");

struct Endpoint {
    std::string_view path;
    std::string_view contentType;
    EndpointReply (*handler)(const EndpointCall&);
};

constexpr Endpoint endpoints[] = {
    {"brisvane/bv_GetRouterInfo.cgi", "application/x-bvdp-drm", get_router_info},
    {"brisvane/bv_GetRouterBuild.cgi", "text/plain", get_router_build},
    {"brisvane/bv_GetReport.cgi", "application/x-security-report", get_report},
    {"brisvane/bvLogon.cgi", "text/html", bvLogonCgi},
    {"brisvane/bvLogout.cgi", "text/html", bvLogoutCgi},
};

std::optional<Ipv4> peerAddress(const WebVar& request) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (getpeername(request.conn_fd.get(), reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        peer.sin_family != AF_INET) {
        return std::nullopt;
    }
    return Ipv4::from(peer.sin_addr);
}

// Remote management opens this port to the WAN, where nothing may be had without a login.
bool isLanOrLocal(Ipv4 peer) {
    constexpr uint8_t loopbackNetwork = 127;
    return peer.octets[0] == loopbackNetwork ||
           (peer & cfg.lan_mask) == (cfg.lan_ip & cfg.lan_mask);
}

std::optional<std::string> receiveBody(WebVar& request) {
    if (request.method != Method::Post) return "";
    if (request.content_length < 0) return request.req_buf.substr(request.req_pos);
    if (request.req_pos + bodyLeft(request) > maxRequestSize) {
        std::puts("bv_cgi(), not enough buffer size to receive data");
        return std::nullopt;
    }
    auto body = readBody(request, maxRequestSize);
    if (!body) std::puts("r <= 0");
    return body;
}

void answer(WebVar& request, std::string_view path) {
    const auto peer = peerAddress(request);
    if (!peer || !isLanOrLocal(*peer)) return;
    const auto body = receiveBody(request);
    if (!body) return;
    const auto endpoint = std::ranges::find_if(
        endpoints, [&](const Endpoint& row) { return equalsNoCase(row.path, path); });
    if (endpoint == std::end(endpoints)) return;

    if (const EndpointReply reply = endpoint->handler({*peer, *body, request.content_length})) {
        send_headers(request, 200, "OK", {}, endpoint->contentType, reply->size());
        send_response(request, *reply);
    }
}

}  // namespace

void bv_cgi(WebVar& request, std::string_view path) {
    answer(request, path);
    endConnection(request);
}

}  // namespace qm7
