/*
 * Starts the web-server role and then hands the process to the HTTP loop. The model and the page
 * state are set up first, the banner is printed, the TFTP daemon is launched and the password is
 * set, so that this is done before a request can arrive.
 */
#include "webs/web_server.h"

#include <cstdio>

#include "base/process.h"
#include "board/bringup.h"
#include "webs/http/httpd.h"
#include "webs/model/web_model.h"
#include "webs/pages/page_state.h"
#include "webs/site/auth.h"
#include "webs/site/serve.h"
#include "webs/version.h"

namespace qm7 {
namespace {

constexpr uint16_t managementPort = 80;

void printBanner() {
    constexpr char rule[] = "*********************************************";
    std::printf("\n\n%s\n", rule);
    std::printf("[WQN]: PKG Version:        %s\n", packageVersion);
    std::printf("[WQN]: ROME Drive Version: %s\n", switchDriverVersion);
    std::printf("[WQN]: Firmware Version:   %s\n", VER_FIRMWARE);
    std::printf("[WQN]: FW Version Date:    %s\n", VER_DATE);
    std::printf("[WQN]: FW Version Build:   %s\n", VER_BUILD);
    std::printf("%s\n\n", rule);
}

}  // namespace

int web_server_main() {
    model_setup();
    resetPageState();
    printBanner();
    runInBackground({"/bin/tftpd"});
    http_set_password();
    // Serving happens inside this call, and its result becomes the role's result.
    return httpd(managementPort, handle_request, board_handleSignals);
}

}  // namespace qm7
