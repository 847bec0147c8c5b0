#include "webs/roles.h"

#include <cstdio>
#include <cstdlib>

#include "config/cfgmgr.h"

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

struct Role {
    std::string_view word;
    int (*play)();
};

constexpr Role roles[] = {
    {"default", restoreFactorySettings},
    {"save", saveSettings},
};

}  // namespace

int playRole(std::span<const std::string_view> commandLine) {
    for (const Role& role : roles) {
        if (commandLine.size() > 1 && role.word == commandLine[1]) return role.play();
    }
    return EXIT_SUCCESS;
}

}  // namespace qm7
