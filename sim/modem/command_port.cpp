// The modem's AT command interpreter.
#include <poll.h>

#include "base/strings.h"
#include "modem.h"

namespace qm7::sim {
namespace {

using namespace std::chrono_literals;

// A modem frames each answer line with a carriage return and line feed on both sides.
std::string answerLine(std::string_view text) {
    return concat("\r\n", text, "\r\n");
}

// Goes by the command's prefix. Dialling ends in its own result and gets no OK, the queries give a
// line and then OK, and a command not known here gets a bare OK.
std::string answerTo(std::string_view command, const Modem& modem) {
    std::string ok = answerLine("OK");
    if (command.starts_with("ATD")) {
        return answerLine(modem.connects() ? "CONNECT" : "NO CARRIER");
    }
    if (command.starts_with("AT+CSQ")) return answerLine("+CSQ: 24, 99") + ok;
    if (command.starts_with("AT$QCMIPGETP=")) {
        // Only a query that ends in 0 has an answer; another index gets ERROR without an OK.
        if (!command.ends_with('0')) return answerLine("ERROR");
        const char* carrier = modem.model.name.starts_with("Sprint") ? "sprint" : "mobile";
        return answerLine(format("5550100@%s.example.test,1,0", carrier)) + ok;
    }
    return ok;
}

// What nobody reads is lost, as on a wire.
void say(const Fd& port, std::string_view text) {
    (void)writeAll(port.get(), text);
}

// Never reads the port, so commands sent to a babbling modem go unanswered.
[[noreturn]] void babble(const Fd& port) {
    for (;;) {
        say(port, answerLine("^RSSI: 17"));
        (void)waitFor(-1, 0, 10ms);
    }
}

}  // namespace

// Gathers bytes up to a carriage return and answers the line as one command. The port does not
// block, so a read with nothing to fetch falls through to the wait, whose hour only bounds one
// sleep.
void serveCommands(const Modem& modem, const Fd& port) {
    setNonBlocking(port.get());
    if (modem.manner == Manner::Babbling) babble(port);

    std::string line;
    for (char typed[1];;) {
        if (readSome(port.get(), typed) <= 0) {
            (void)waitFor(port.get(), POLLIN, 1h);
        } else if (typed[0] != '\r') {
            line += typed[0];
        } else {
            // What comes before the command, such as "+++", needs no answer.
            const size_t start = line.find("AT");
            // A silent modem still reads its lines and drops them.
            if (start != line.npos && modem.manner != Manner::Silent) {
                std::printf("modem: %s\n", line.substr(start).c_str());
                say(port, answerTo(line.substr(start), modem));
            }
            line.clear();
        }
    }
}

}  // namespace qm7::sim
