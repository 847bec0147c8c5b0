#include "priority/modem_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "base/deadline.h"
#include "base/file.h"
#include "base/strings.h"

namespace qm7 {
namespace {

// The answer line that named the carrier: "account@realm,...".
constexpr char carrierFile[] = "/var/ppp/sprint";
constexpr char carrierName[] = "sprint";
constexpr size_t shortestRealm = 5;
constexpr size_t lineLimit = 255;
constexpr int profileCount = 2;

// While it lives, each read of the port gives one line.
class LineMode {
public:
    explicit LineMode(int port) : port_(port), isTerminal_(tcgetattr(port, &saved_) == 0) {
        termios settings{};
        settings.c_iflag = IGNPAR | ICRNL;
        settings.c_cflag = B115200 | CS8 | CREAD | CLOCAL | CRTSCTS;
        settings.c_lflag = ICANON;
        tcflush(port, TCIFLUSH);
        tcsetattr(port, TCSANOW, &settings);
    }
    LineMode(const LineMode&) = delete;
    ~LineMode() {
        // Closing would wait for a command that flow control still holds back.
        tcflush(port_, TCOFLUSH);
        if (isTerminal_) tcsetattr(port_, TCSANOW, &saved_);
    }

private:
    int port_;
    termios saved_{};
    bool isTerminal_;
};

ssize_t modem_write(int port, const std::string& command) {
    const ssize_t written = write(port, command.data(), command.size());
    std::printf("[Modem] %s: command=%s, ret=%zd\n", __func__, command.c_str(), written);
    return written;
}

std::optional<std::string> readLine(int port, const Deadline& deadline) {
    if (!deadline.waitFor(port, POLLIN)) return std::nullopt;
    char buffer[lineLimit];
    const ssize_t count = readSome(port, buffer);
    if (count <= 0) return std::nullopt;
    std::string line(buffer, count);
    if (count > 1) std::printf("[Modem]  return=%s, ret=%zd\n", line.c_str(), count);
    return line;
}

// The "OK" or "ERROR" line that ends a profile without the carrier; nothing when the query is over.
std::optional<std::string> readProfile(int port, const Deadline& deadline) {
    while (auto line = readLine(port, deadline)) {
        if (contains(*line, carrierName)) {
            std::printf("[Modem] Get Modem NAI success %s\n", line->c_str());
            if (replaceFile(carrierFile, *line)) break;
        } else if (contains(*line, "OK") || contains(*line, "ERROR")) {
            return line;
        }
    }
    return std::nullopt;
}

std::string carrierLine() {
    const std::string text = readFile(carrierFile, lineLimit).value_or("");
    return text.substr(0, text.find('\n'));
}

}  // namespace

int modem_main(const std::string& port, std::chrono::milliseconds patience) {
    removeFile(carrierFile);
    std::printf("[Modem] %s, %s\n", __func__, port.c_str());
    const Fd modem = openFile(port, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (!modem) {
        const int error = errno;
        std::printf("[Modem] %s: can not open device %s\n", __func__, port.c_str());
        errno = error;
        std::perror(port.c_str());
        return -1;
    }
    std::printf("[Modem] %s: open device %s success\n", __func__, port.c_str());

    const LineMode lineMode(modem.get());
    const Deadline deadline(patience);
    for (int profile = 0; profile < profileCount; ++profile) {
        if (modem_write(modem.get(), format("AT$QCMIPGETP=%d\r", profile)) <= 0) {
            return profile == 0 ? -1 : 0;
        }
        const auto ending = readProfile(modem.get(), deadline);
        if (!ending || profile + 1 == profileCount) break;
        std::printf("[Modem] Get Modem NAI %s %s\n", contains(*ending, "OK") ? "error" : "fail",
                    ending->c_str());
    }
    return 0;
}

bool isSprintAccount() {
    return contains(carrierLine(), carrierName);
}

std::optional<std::string> carrierRealm() {
    const std::string line = replaceAll(carrierLine(), "@", ",");
    const auto fields = split(line, ',');
    if (fields.size() < 2 || fields[1].size() < shortestRealm || !isPlainHostName(fields[1])) {
        return std::nullopt;
    }
    return std::string(fields[1]);
}

}  // namespace qm7
