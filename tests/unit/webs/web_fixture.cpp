#include "web_fixture.h"

#include <sys/socket.h>

#include <thread>

#include "base/file.h"
#include "base/strings.h"
#include "board/staged.h"
#include "config/image.h"
#include "webs/http/connection.h"
#include "webs/pages/page_state.h"
#include "webs/pages/reply.h"
#include "webs/site/auth.h"
#include "webs/site/serve.h"

namespace qm7 {
namespace {

std::string postRequest(std::string_view form, std::string_view login, std::string_view type,
                        std::string_view body) {
    return concat("POST /", form, " HTTP/1.0\r\nAuthorization: ", login, "\r\nContent-Type: ", type,
                  "\r\nContent-Length: ", std::to_string(body.size()), "\r\n\r\n", body);
}

}  // namespace

void WithWebServer::restartServer() {
    ramWanCfgParam = record.ifCfgParam[0];
    ramLanCfgParam = record.ifCfgParam[1];
    ramDhcpcCfgParam = record.dhcpcCfgParam;
    ramDhcpsCfgParam = record.dhcpsCfgParam;
    ramPppoeCfgParam = record.pppoeCfgParam;
    ramServerpCfgParam = record.serverpCfgParam;
    model_setup();
    resetPageState();
    http_set_password();
    for (int index = 0; backMsgList(row::input("msg"), index); ++index) {
    }
    fake::programs.lines.clear();
    fake::theSwitch.commands.clear();
}

std::string WithWebServer::exchange(std::string_view request) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const Fd ours(ends[0]);
    std::string reply;
    std::thread client([&] {
        std::ignore = sendAll(ours.get(), request);
        shutdown(ours.get(), SHUT_WR);
        reply = readAll(ours.get()).value_or("");
    });
    serveConnection(Fd(ends[1]), handle_request);
    client.join();
    return reply;
}

std::string WithWebServer::get(std::string_view file, std::string_view login) {
    return exchange(concat("GET /", file, " HTTP/1.0\r\nAuthorization: ", login, "\r\n\r\n"));
}

std::string WithWebServer::post(std::string_view form, std::string_view pairs,
                                std::string_view login) {
    return exchange(postRequest(form, login, "application/x-www-form-urlencoded", pairs));
}

std::string WithWebServer::upload(std::string_view form, std::string_view content,
                                  std::string_view login) {
    const std::string body =
        concat("--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\n\r\n",
               content, "\r\n--XyZ--\r\n");
    return exchange(postRequest(form, login, "multipart/form-data; boundary=XyZ", body));
}

RomeCfgParam savedRecord() {
    std::vector<uint8_t> image(ccfgImageSize);
    EXPECT_EQ(flashdrv_read(image, flashdrv_getCcfgImageAddr()), 0u);
    RomeCfgParam saved;
    tlv2cfg(image, saved);
    return saved;
}

bool restartWasOrdered() {
    return std::ranges::count(fake::programs.lines, "gpio 0 &") > 0;
}

void breakFlash(FlashAddress word) {
    fake::flash().setup.hasStuckWord = true;
    fake::flash().setup.stuckWord = word - flashdrv_getFlashBase();
}

std::string bodyOf(std::string_view reply) {
    const size_t blankLine = reply.find("\r\n\r\n");
    return std::string(blankLine == reply.npos ? "" : reply.substr(blankLine + 4));
}

}  // namespace qm7
