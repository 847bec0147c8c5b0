/*
 * Connects libFuzzer to the firmware code. Target objects register their functions before main;
 * LLVMFuzzerInitialize then picks one by the first argument and prepares the sandbox, and
 * LLVMFuzzerTestOneInput runs it on each input from a fresh state. A broken promise ends in
 * require, whose abort the fuzzer records as a crash. Listener and Link give targets a real TCP
 * connection within one thread.
 */
#include "fuzz/harness.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "base/file.h"
#include "base/strings.h"
#include "fuzz/router.h"
#include "support/sandbox.h"

namespace qm7::fuzz {
namespace {

void (*chosen)(std::string_view);
// libFuzzer is told to close the standard one, on which the firmware complains.
int reportFd = STDERR_FILENO;

// A static inside the function exists from its first use, so Target objects in other files can
// register whatever the order of initialization.
auto& targets() {
    static std::map<std::string, void (*)(std::string_view)> all;
    return all;
}

// The interface is not called eth1, so that no bring-up can take its ARP entry away. No closed
// connection keeps its port.
void furnishSandbox() {
    // Minimum, default and maximum buffer sizes are equal, which leaves the kernel nothing to
    // tune.
    const std::string network =
        concat("ip link add lan type veth && ip address add ", pcAddress.str(), " dev lo && ",
               "ip neigh add ", pcAddress.str(), " lladdr ", pcMac.str(), " dev lan && ",
               "echo 0 >/proc/sys/net/ipv4/tcp_max_tw_buckets && "
               "for side in r w; do echo 4194304 4194304 4194304 "
               ">/proc/sys/net/ipv4/tcp_${side}mem; done");
    require(std::system(network.c_str()) == 0, "the sandbox has a LAN");

    // The tmpfs covers the /etc below it, so the copies live in memory only.
    require(mount("tmpfs", "/etc", "tmpfs", 0, nullptr) == 0 &&
                std::system(
                    "cd '" SIM_DIR
                    "'/rootfs/etc && cp -R config linuxigd ppp hosts *.conf *.options /etc") == 0,
            "the sandbox has the router's /etc");
    // Names are looked up in the hosts file alone, so no lookup waits for a DNS server.
    publishFile("/etc/nsswitch.conf", "hosts: files\n");
}

}  // namespace

Target::Target(std::string_view name, void (*run)(std::string_view)) {
    // The key carries the dashes, so it is compared with the argument as typed.
    targets()[concat("--", name)] = run;
}

void require(bool holds, std::string_view promise) {
    if (holds) return;
    dprintf(reportFd, "It does not hold that %s\n", std::string(promise).c_str());
    std::abort();
}

void requireNoPlantedMarkup(std::string_view page) {
    constexpr size_t context = 60;
    for (const char* planted : {"qz<qz", "qz\"qz"}) {
        const size_t at = page.find(planted);
        if (at == page.npos) continue;
        // Shows up to 60 characters before the find and 60 from it on. The minimum keeps the
        // unsigned start from wrapping: a find at 10 starts the excerpt at 0.
        require(false, concat("a page escapes outside text: ",
                              page.substr(at - std::min(at, context), 2 * context)));
    }
}

void requireNoPlantedLine(std::string_view text, std::string_view where) {
    require(!contains(text, "qz\nqz"), concat("outside text starts no line in ", where));
}

void requireNoPlantedLineInFiles() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator("/var")) {
        requireNoPlantedLine(readFile(entry.path()).value_or(""), entry.path().native());
    }
}

std::pair<std::string_view, std::string_view> cutAt(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    // Without a separator, npos as the length takes the whole text. "a=b=c" cut at '=' gives "a"
    // and "b=c".
    return {text.substr(0, at), at == text.npos ? "" : text.substr(at + 1)};
}

Listener::Listener() : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Listening on an unbound socket makes the kernel choose a free port, which getsockname then
    // tells.
    require(listen(socket.get(), 1) == 0 &&
                getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) == 0,
            "there is a port to listen on");
    port = ntohs(address.sin_port);
}

Fd Listener::accept() const {
    return Fd(retryOnSignal([&] { return ::accept(socket.get(), nullptr, nullptr); }));
}

Link::Link() : pc(socket(AF_INET, SOCK_STREAM, 0)) {
    // All links share one listener. The kernel completes a connection while it waits in the
    // backlog, so one thread can connect first and accept afterwards.
    static const Listener listener;
    const sockaddr_in address = pcAddress.socketAddress(listener.port);
    const auto* peer = reinterpret_cast<const sockaddr*>(&address);
    // libFuzzer watches the time with a signal.
    const int result = retryOnSignal([&] { return connect(pc.get(), peer, sizeof address); });
    require(result == 0, concat("the PC can connect: ", std::strerror(errno)));
    router = listener.accept();
}

void Link::sendAndEnd(std::string_view bytes) const {
    require(sendAll(pc.get(), bytes), "the PC can send");
    // Ends only the sending side: the router reads an end of file and can still reply.
    shutdown(pc.get(), SHUT_WR);
}

// What came before a reset counts too.
std::string Link::receive() const {
    std::string received;
    char buffer[16384];
    // Reads until the router's end is closed or reset, so the caller must see to that first or
    // this waits forever.
    for (ssize_t count; (count = readSome(pc.get(), buffer)) > 0;) received.append(buffer, count);
    return received;
}

}  // namespace qm7::fuzz

using namespace qm7;

int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Without an argument the empty name is looked up, which no key equals, so the list of targets
    // is printed.
    const auto target = fuzz::targets().find(*argc > 1 ? (*argv)[1] : "");
    if (target == fuzz::targets().end()) {
        std::fputs("The first argument is one of:\n", stderr);
        for (const auto& row : fuzz::targets()) std::fprintf(stderr, "%s\n", row.first.c_str());
        std::exit(EXIT_FAILURE);
    }
    enterSandbox(*argc, *argv);
    fuzz::chosen = target->second;
    // Duplicated now, while standard error is still open.
    fuzz::reportFd = dup(STDERR_FILENO);
    fuzz::furnishSandbox();
    // Writing to a closed connection then returns an error and does not end the process.
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startAfresh();
    fuzz::leaveFactory();
    // The target gets a view of the fuzzer's buffer, which need not end in a null byte.
    fuzz::chosen(asText({data, size}));
    return 0;
}
