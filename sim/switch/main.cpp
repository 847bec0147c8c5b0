// qm7switch: the virtual router's switch, and the tool that talks to it. Runs inside the router.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"
#include "sim/switch/driver.h"

namespace qm7::sim {
namespace {

constexpr char controlSocket[] = "/.board/switch.control";
constexpr char succeeded = '+';
constexpr timeval patience{.tv_sec = 10};

constexpr char usage[] = R"(usage: qm7sim switch REQUEST
  tables        what the firmware has programmed
  log           every command since power-on
  refuse N      fail command N from now on
  accept N      take command N again
  dial N        ask the firmware to dial link N (0 to 5)
  reset-button  ask the firmware for a factory reset
)";

// `attach` is bind or connect.
Fd localSocket(std::string_view path, int type, decltype(connect) attach) {
    Fd channel(socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    sockaddr_un address{.sun_family = AF_UNIX};
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (attach(channel.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror(address.sun_path);
        std::exit(EXIT_FAILURE);
    }
    return channel;
}

Fd listenAt(const char* path, int type) {
    // bind fails on a path that exists, and the socket file of an earlier run outlives that run.
    removeFile(path);
    Fd listener = localSocket(path, type, bind);
    listen(listener.get(), SOMAXCONN);
    return listener;
}

Fd acceptFrom(const Fd& listener) {
    Fd channel(accept(listener.get(), nullptr, nullptr));
    // The server handles one client at a time, so a silent one may hold it up for ten seconds at
    // each receive, not forever.
    setsockopt(channel.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    return channel;
}

// The client ends its request by closing its sending side, which lets readAll finish. A failed
// request gets no bytes back; the plus sign tells a success with empty text, as after "refuse 12",
// from that.
void serveControl(Driver& driver, const Fd& channel) {
    if (const auto reply = driver.control(readAll(channel.get()).value_or(""))) {
        static_cast<void>(sendAll(channel.get(), succeeded + *reply));
    }
}

// Returns, in the parent, once commands can be issued.
int serve() {
    const Fd commands = listenAt(simwire::switchSocket, SOCK_SEQPACKET);
    const Fd controls = listenAt(controlSocket, SOCK_STREAM);
    Driver driver;
    // Both sockets listen and the driver has started before daemon forks, so a failure still
    // reaches the exit status, and commands sent early wait in the backlog. daemon ends the parent
    // itself with status 0, and its second argument keeps stderr as it was.
    if (!driver.start() || daemon(0, 1) != 0) {
        std::fputs("qm7switch: the kernel refuses nftables with NAT in this namespace\n", stderr);
        return EXIT_FAILURE;
    }
    for (;;) {
        // poll skips a negative descriptor and reports no events for it, so the third entry is
        // idle until flows are watched. The list is built anew in each round to pick the
        // descriptor up then.
        pollfd waits[] = {{commands.get(), POLLIN},
                          {controls.get(), POLLIN},
                          {driver.dataPath().eventFd(), POLLIN}};
        poll(waits, std::size(waits), -1);
        if (waits[0].revents != 0) driver.serveCommand(acceptFrom(commands).get());
        if (waits[1].revents != 0) serveControl(driver, acceptFrom(controls));
        if (waits[2].revents != 0) driver.dataPath().serveEvents();
    }
}

std::optional<std::string> ask(const std::string& request) {
    // The log comes straight from its file, so it can be read with no server running.
    if (request == "log") return readFile(switchLogFile, SIZE_MAX);
    const Fd channel = localSocket(controlSocket, SOCK_STREAM, connect);
    if (!sendAll(channel.get(), request)) return std::nullopt;
    // Without this, the server would go on waiting for more of the request while this side waits
    // for the reply.
    shutdown(channel.get(), SHUT_WR);
    const std::string reply = readAll(channel.get()).value_or("");
    return reply.starts_with(succeeded) ? std::optional(reply.substr(1)) : std::nullopt;
}

}  // namespace
}  // namespace qm7::sim

int main(int argc, char** argv) {
    using namespace qm7;
    if (!fileExists(simwire::clockFile)) {
        std::fputs("qm7switch: runs only on the virtual router; use `qm7sim switch`\n", stderr);
        return EXIT_FAILURE;
    }
    const std::string request = join(std::vector<std::string>(argv + 1, argv + argc), " ");
    if (request == "serve") return sim::serve();
    if (const auto reply = sim::ask(request)) {
        return writeAll(STDOUT_FILENO, *reply) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    std::fprintf(stderr, "qm7switch: cannot do \"%s\"\n%s", request.c_str(), sim::usage);
    return EXIT_FAILURE;
}
