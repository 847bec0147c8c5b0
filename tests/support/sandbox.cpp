#include "support/sandbox.h"

#include <unistd.h>

#include <filesystem>

#include "base/file.h"
#include "support/fakes.h"

namespace qm7 {
namespace {

constexpr char sandboxMark[] = "/var/.sandbox";

}  // namespace

void enterSandbox(int argc, char** argv) {
    if (fileExists(sandboxMark)) return;
    std::vector<char*> command{const_cast<char*>(SANDBOX)};
    command.insert(command.end(), argv, argv + argc + 1);
    execv(SANDBOX, command.data());
    std::perror(SANDBOX);
    std::exit(EXIT_FAILURE);
}

void startAfresh() {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator("/var")) {
        if (entry.path() != sandboxMark) fs::remove_all(entry);
    }
    for (const char* folder : {"/var/run", "/var/tmp", "/var/ppp"}) fs::create_directory(folder);
    fake::resetAll();
}

}  // namespace qm7
