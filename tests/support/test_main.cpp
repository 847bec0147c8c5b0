// Every unit-test program moves itself into the sandbox and starts each test afresh.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>

#include "base/file.h"
#include "support/fakes.h"

namespace {

constexpr char sandboxMark[] = "/var/.sandbox";

class FreshStart : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator("/var")) {
            if (entry.path() != sandboxMark) fs::remove_all(entry);
        }
        for (const char* folder : {"/var/run", "/var/tmp", "/var/ppp"})
            fs::create_directory(folder);
        qm7::fake::resetAll();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!qm7::fileExists(sandboxMark)) {
        std::vector<char*> command{const_cast<char*>(SANDBOX)};
        command.insert(command.end(), argv, argv + argc + 1);
        execv(SANDBOX, command.data());
        std::perror(SANDBOX);
        return EXIT_FAILURE;
    }
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
