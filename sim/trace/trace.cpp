// Preloaded into the router's programs: puts each command that the firmware runs on the console,
// and makes sanitizer reports land in /.board whatever a program's environment and streams are.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

// The tests' launchers, whose names begin with "start-", run firmware code too.
bool isFirmware() {
    char buffer[32] = {};
    if (readlink("/proc/self/exe", buffer, sizeof buffer - 1) <= 0) return false;
    const std::string_view program = buffer;
    return program.starts_with("/.image/bin/") || program.starts_with("/.image/sbin/start-");
}

// The stream holds the line back until it is closed, so other output cannot cut into it.
void logCommand(char* const* words) {
    FILE* console = std::fopen("/dev/console", "a");
    if (!console) return;
    std::fputc('+', console);
    for (; *words; ++words) std::fprintf(console, " %s", *words);
    std::fputc('\n', console);
    std::fclose(console);
}

}  // namespace

extern "C" {

int execve(const char* path, char* const* words, char* const* environment) noexcept {
    if (isFirmware()) logCommand(words);
    return static_cast<int>(syscall(SYS_execve, path, words, environment));
}

const char* __asan_default_options() {
    return "verify_asan_link_order=0:handle_abort=1:log_path=/.board/sanitizer";
}

// GCC's UBSan reports to standard error whatever it is told; its abort brings ASan's report.
const char* __ubsan_default_options() {
    return "abort_on_error=1:log_path=/.board/sanitizer";
}
}
