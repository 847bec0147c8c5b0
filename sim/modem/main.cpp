// qm7modem: plugs the simulated modem in and out. The choice outlasts a restart of the router.
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "../board/state.h"
#include "base/address.h"
#include "base/file.h"
#include "base/pid_file.h"
#include "base/strings.h"
#include "modem.h"

namespace qm7::sim {
namespace {

using Words = std::vector<std::string_view>;

constexpr char pidFile[] = "/dev/.modem.pid";

int printUsage() {
    std::fputs(
        "usage: modem plug [CARD] [TTY-NUMBER] [silent|babbling|no-carrier] [ADDRESS] | unplug\n"
        "ADDRESS is what the network gives the router's end of a call\ncards:",
        stderr);
    for (const CardModel& model : cardDatabase) {
        std::fputs(concat(" ", trim(model.name)).c_str(), stderr);
    }
    std::fputs("\n", stderr);
    return EXIT_FAILURE;
}

// Ends the process that plays the modem, then removes its traces. Only symbolic links among the
// tty names go, since those are what plugging in creates; real device nodes stay.
void removeModem() {
    if (const auto pid = readPidFile(pidFile)) kill(*pid, SIGKILL);
    removeFile(pidFile);
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        const std::string& path = entry.path();
        if (path.starts_with("/dev/tty") && entry.is_symlink()) removeFile(path);
    }
}

// Starts a child that plays the modem on the master side of a new pseudo-terminal, and links the
// card's port name to the slave side. The parent's descriptors close on return, while the child
// keeps its own copies.
bool insertModem(const Modem& modem) {
    // Raw mode, so that the terminal layer neither echoes commands back nor translates the
    // carriage returns that end them.
    termios raw{};
    cfmakeraw(&raw);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return false;
    // The modem keeps the slave side open too, or the master would see a hang-up between calls.
    const Fd port(master), keptOpen(slave);

    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own detaches the modem from the terminal where the command was typed.
        setsid();
        const Fd console = openFile("/dev/console", O_RDWR | O_APPEND);
        for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(console.get(), stream);
        // Does not return, so only the parent reaches the lines below.
        serveCommands(modem, port);
    }
    // A failed fork gives -1 and stops here, before a pid file is written.
    return pid > 0 && replaceFile(pidFile, std::to_string(pid)) &&
           symlink(ttyname(slave), portPath(modem.model.kind, modem.tty).c_str()) == 0;
}

int unplug() {
    publishUsbLists(std::nullopt);
    removeModem();
    publishFile(modemFile, "none");
    return EXIT_SUCCESS;
}

// The words are read before the old modem is removed, so a mistyped word leaves the present one
// plugged in.
int plug(const Words& words) {
    const auto modem = readModemWords(words);
    if (!modem) return printUsage();
    std::string choice;
    // The words are kept as typed, joined by spaces, for boot() to split again. An address among
    // them has no place in Modem and reaches the calls only through this file.
    for (std::string_view word : words) choice += concat(word, " ");
    removeModem();
    if (!insertModem(*modem)) {
        std::perror("qm7modem");
        return EXIT_FAILURE;
    }
    publishUsbLists(modem);
    publishFile(modemFile, choice);
    return EXIT_SUCCESS;
}

// Repeats the last choice. With no file the choice is empty, and plugging in with no words gives
// the default card on tty 0; only "none" keeps the modem out.
int boot() {
    const std::string choice = readFile(modemFile).value_or("");
    return choice == "none" ? unplug() : plug(splitWords(choice));
}

}  // namespace
}  // namespace qm7::sim

int main(int argc, char** argv) {
    using namespace qm7::sim;
    // Line buffering lets each message out at its line's end even when the output is not a
    // terminal; the forked modem inherits the setting.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string_view verb = argc > 1 ? argv[1] : "";
    if (verb == "plug") return plug({argv + 2, argv + argc});
    if (verb == "unplug") return unplug();
    return verb == "boot" ? boot() : printUsage();
}
