#include "webs/roles.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/strings.h"
#include "board/bringup.h"
#include "board/firewall.h"
#include "board/link_hooks.h"
#include "config/cfgmgr.h"
#include "webs/web_server.h"

namespace qm7 {
namespace {

int finishWriting(uint32_t result, const char* message) {
    if (result != 0) return EXIT_FAILURE;
    std::puts(message);
    return EXIT_SUCCESS;
}

int restoreFactorySettings() {
    cfgmgr_initForWriting();
    return finishWriting(cfgmgr_factoryDefault(), "cfgmgr_factoryDefault() done!");
}

int saveSettings() {
    cfgmgr_initForWriting();
    return finishWriting(cfgmgr_task(), "call cfgmgr_task() to save romeCfgParam to flash done!");
}

// For the roles that report on the console and always succeed.
template <auto routine>
int justRun() {
    routine();
    return EXIT_SUCCESS;
}

int serve() {
    std::signal(SIGPIPE, SIG_IGN);
    return web_server_main();
}

int start() {
    sysInit();
    return serve();
}

bool isPppdHook(std::string_view program) {
    return contains(program, "ip-up") || contains(program, "ip-down");
}

struct Role {
    std::string_view word;
    int (*play)();
};

constexpr Role roles[] = {
    {"default", restoreFactorySettings},
    {"save", saveSettings},
    {"start", start},
    {"bound", justRun<dhcpcIPBound>},
    {"deconfig", justRun<dhcpcDeconfig>},
    {"ip_filter", justRun<acl_tableDriverAccess>},
};

}  // namespace

int playRole(std::span<const std::string_view> commandLine) {
    if (!commandLine.empty() && isPppdHook(commandLine[0])) {
        ipupdown(commandLine);
        return EXIT_SUCCESS;
    }
    if (commandLine.size() < 2) return adoptRecord() ? serve() : EXIT_FAILURE;
    for (const Role& role : roles) {
        if (role.word == commandLine[1]) return role.play();
    }
    return EXIT_SUCCESS;
}

}  // namespace qm7
