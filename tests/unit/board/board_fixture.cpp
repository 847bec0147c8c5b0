#include "board_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include "board/staged.h"
#include "flashdrv/flashdrv.h"
#include "sim/switch/argument.h"

namespace qm7 {
namespace {

struct OwnMemory final : sim::CallerMemory {
    std::string read(uintptr_t address, size_t size) override {
        return {reinterpret_cast<const char*>(address), size};
    }
    std::string readText(uintptr_t address) override {
        return reinterpret_cast<const char*>(address);
    }
};

Forked forkWithSignalsBlocked() {
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &before);
    Forked process([] { return pause(); });
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return process;
}

}  // namespace

Lines linesOf(std::string_view text) {
    Lines lines;
    for (std::string_view line : splitLines(text)) {
        if (!trim(line).empty()) lines.emplace_back(trim(line));
    }
    return lines;
}

std::string contentOf(const std::string& path) {
    return readFile(path).value_or("(no file)");
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & ACCESSPERMS;
}

OnBoard::OnBoard() {
    EXPECT_EQ(mount("tmpfs", "/etc", "tmpfs", 0, nullptr), 0);
    publishFile("/etc/udhcpd.conf",
                "startip\nendip\ndnsip\nrouterip\nsubnet\ndomain\nlease\n# end\n");
    publishFile("/etc/ppp.options", "noauth\nmtu 1\nmru 2\nuser nobody\n");
    publishFile("/etc/pptp.options", "lock\n");
    publishFile("/etc/l2tp.options", "debug");

    ramServerpCfgParam = {};
    setBoardMac(boardMac);
    fake::theSwitch.onCommand = [this](const fake::SwitchCall& call) { return note(call); };
    fake::programs.onRun = [this](const CommandLine&, const RunOptions&) {
        trace_.push_back("+ " + fake::programs.lines.back());
        return 0;
    };
}

OnBoard::~OnBoard() {
    umount("/etc");
}

void OnBoard::setBoardMac(const Mac& mac) {
    EXPECT_EQ(flashdrv_updateImg(mac.octets, flashdrv_getBoardInfoAddr()), 0U);
}

int OnBoard::note(const fake::SwitchCall& call) {
    OwnMemory memory;
    const sim::CommandForm& form = *sim::findCommand(call.command);
    const std::string line = concat(
        form.name, "(", sim::describe(decodeArguments(form, call, call.interface, memory)), ")");
    trace_.push_back(line);

    if (std::ranges::none_of(refused, [&](const auto& part) { return contains(line, part); }))
        return 0;
    const uintptr_t result = sim::resultAddress(form, call);
    if (result == 0) return switchRefused;
    *reinterpret_cast<int32_t*>(result) = -1;
    return 0;
}

Lines OnBoard::take(std::string_view part) {
    std::erase_if(trace_, [&](const std::string& line) { return !contains(line, part); });
    return std::exchange(trace_, {});
}

Lines OnBoard::takeUntil(std::string_view end) {
    Lines lines = take();
    lines.erase(
        std::ranges::find_if(lines, [&](const auto& line) { return line.starts_with(end); }),
        lines.end());
    return lines;
}

Daemon::Daemon(const std::string& pidFile) : process_(forkWithSignalsBlocked()) {
    publishFile(pidFile, std::to_string(process_.pid()));
}

std::string Daemon::status() const {
    return contentOf(format("/proc/%d/status", process_.pid()));
}

std::vector<int> Daemon::signals() const {
    const std::string text = status();
    const auto words = splitWords(text);
    const uint64_t pending = *parseNumber<uint64_t>(std::ranges::find(words, "ShdPnd:")[1], 16);
    std::vector<int> numbers;
    for (int number = 1; number < SIGRTMIN; ++number) {
        if (pending >> (number - 1) & 1) numbers.push_back(number);
    }
    return numbers;
}

bool Daemon::wasKilled() const {
    return eventually([this] { return contains(status(), "(zombie)"); });
}

}  // namespace qm7
