// What a security agent can learn about the router over HTTP.
#include <cstdio>

#include "base/strings.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvService.h"
#include "bvss/bvdpMsgComposer.h"
#include "webs/parental/endpoint.h"
#include "webs/version.h"

namespace qm7 {
namespace {

constexpr std::string_view buildRequest = "GetBuildVersion";
constexpr std::string_view parentalControlsBuild = "1019";

}  // namespace

EndpointReply get_router_info(const EndpointCall& call) {
    constexpr int querySize = bvdpx_GetDQMSize();
    if (call.content_length != querySize) {
        std::printf("content_length:%d, GetDQMSize:%d\n", call.content_length, querySize);
        return std::nullopt;
    }
    if (bvdpx_ParseDQM(asBytes(call.body)) != 0) {
        std::puts("bvdpx_ParseDQM fail");
        return std::nullopt;
    }
    const BvdpDRM response = bvdpx_PrepareDRM(Ipv4{}, "", "");
    return std::string(asText(bytesOf(response)));
}

EndpointReply get_router_build(const EndpointCall& call) {
    if (!call.body.starts_with(buildRequest)) {
        std::printf("get_router_build syntax error, query is %s\n", std::string(call.body).c_str());
        return std::nullopt;
    }
    const std::string boxId = bvGetBoxID(), vendorId = bvGetVendorID();
    const std::string defaultUrl =
        concat(dashboardRedirectUrl, "?BOXID=", boxId, "&VID=", vendorId);
    const std::string lines[] = {
        "[routerversion]",
        concat("version=", bvGetBoxVersion()),
        concat("build=", parentalControlsBuild, "/", VER_BUILD),
        concat("configurl=", bvGetBoxIp()),
        concat("vid=", vendorId),
        concat("boxid=", boxId),
        concat("url=", bvGetBoxActionURL().value_or(defaultUrl)),
    };
    return join(lines, "\r\n");
}

}  // namespace qm7
