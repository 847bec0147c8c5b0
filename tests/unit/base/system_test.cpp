// Files, processes and signals.
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/process.h"
#include "base/signals.h"
#include "base/strings.h"
#include "support/output.h"

namespace qm7 {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

TEST(Files, AreReplacedWholeOrNotAtAll) {
    ASSERT_TRUE(replaceFile("/var/tmp/file", "old, and longer"));
    ASSERT_TRUE(replaceFile("/var/tmp/file", "new", secretFile));
    EXPECT_EQ(readFile("/var/tmp/file"), "new");
    struct stat status {};
    stat("/var/tmp/file", &status);
    EXPECT_EQ(status.st_mode & 0777, secretFile);

    std::filesystem::create_directory("/var/ppp/folder");
    EXPECT_FALSE(replaceFile("/var/ppp/folder", "text"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/var/ppp"), {}), 1);
}

TEST(Programs, GetTheirArgumentsAsTheyAreAndReportTheirEnd) {
    EXPECT_EQ(run({"printf", "[%s]", "a b; $(c)"}, {.output = "/var/out"}), 0);
    EXPECT_EQ(readFile("/var/out"), "[a b; $(c)]");
    EXPECT_EQ(run({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(run({"/bin/no-such-program"}), notStarted);
}

TEST(Programs, InheritNoDescriptorAndNoIgnoredSignal) {
    const Fd inheritable(dup2(STDERR_FILENO, 99));
    const auto before = signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(run({"test", "-e", "/proc/self/fd/99"}), 1);
    EXPECT_EQ(run({"sh", "-c", "kill -PIPE $$"}), 128 + SIGPIPE);
    signal(SIGPIPE, before);
}

TEST(Signals, WakeTheLoopUntilEveryOneIsTaken) {
    watchSignals({SIG_RULE_ARM, SIG_WCN_UPDATE});
    ASSERT_TRUE(writePidFile(websPidFile));
    EXPECT_THAT(outputOf([] { send_signal(websPidFile, SIG_WCN_UPDATE); }),
                HasSubstr(format("pid1 %d\n", getpid())));
    raise(SIG_RULE_ARM);

    EXPECT_TRUE(takeSignal(SIG_RULE_ARM));
    EXPECT_TRUE(waitFor(signalFd(), POLLIN, 0ms));
    EXPECT_TRUE(takeSignal(SIG_WCN_UPDATE));
    EXPECT_FALSE(waitFor(signalFd(), POLLIN, 0ms));
    EXPECT_FALSE(takeSignal(SIG_WCN_UPDATE));
    forgetSignals();
}

// What a forked child does, so that its signals never wake the parent.
TEST(Signals, KeptOnesGoToAPipeOfTheirOwnAndTheRestGetTheirDefault) {
    watchSignals({SIG_RULE_ARM, SIG_WCN_UPDATE});
    const Fd parents(dup(signalFd()));
    forgetSignals({SIG_RULE_ARM});
    struct sigaction forgotten {};
    sigaction(SIG_WCN_UPDATE, nullptr, &forgotten);
    EXPECT_EQ(forgotten.sa_handler, SIG_DFL);

    raise(SIG_RULE_ARM);
    char wake;
    EXPECT_LE(readSome(parents.get(), {&wake, 1}), 0);
    EXPECT_TRUE(waitFor(signalFd(), POLLIN, 0ms));
    EXPECT_TRUE(takeSignal(SIG_RULE_ARM));
    forgetSignals();
    EXPECT_EQ(signalFd(), -1);
}

TEST(Signals, NeverGoToAGroupOfProcesses) {
    EXPECT_EQ(send_signal(websPidFile, SIGKILL), -1);
    for (const char* content : {"", "0", "-1", "pid"}) {
        ASSERT_TRUE(replaceFile(websPidFile, content));
        EXPECT_EQ(send_signal(websPidFile, SIGKILL), -1) << content;
    }
}

}  // namespace
}  // namespace qm7
