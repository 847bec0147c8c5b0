// Hands the form in its argument to the handler of the parental settings page, which has no route,
// and prints the reply. The other parental settings are the record's.
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "config/cfgmgr.h"
#include "platform/flash_bus.h"
#include "webs/model/live_settings.h"
#include "webs/model/web_model.h"
#include "webs/parental/settings_page.h"
#include "webs/site/auth.h"

int main(int argc, char** argv) {
    using namespace qm7;
    int ends[2];
    if (argc != 2 || !flashBusOpen() || !attachRecord() ||
        socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return EXIT_FAILURE;
    }
    cfgmgr_initForWriting();
    cfg.bvss = pRomeCfgParam->bvssCfgParam;
    cfg.lan_ip = pRomeCfgParam->ifCfgParam[1].ipAddr;
    http_set_password();

    WebVar request;
    request.conn_fd = Fd(ends[1]);
    request.level = Level::Admin;
    request.authorization = "Basic YWRtaW46";  // The factory login, for the reply page.
    request.pairs = decodeForm(argv[1], SIZE_MAX).value_or(std::vector<FormPair>{});
    const PostScope handlerRuns;
    adv_bvss_post(request);
    std::fputs(readAll(ends[0]).value_or("").c_str(), stdout);
    return EXIT_SUCCESS;
}
