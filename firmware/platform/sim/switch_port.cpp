#include "platform/switch_port.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>

#include "base/fd.h"
#include "platform/sim/switch_wire.h"

namespace qm7 {
namespace {

using simwire::SwitchStep;

bool connectToSwitch(int channel) {
    sockaddr_un address{.sun_family = AF_UNIX};
    std::ranges::copy(simwire::switchSocket, address.sun_path);
    return retryOnSignal([&] {
               return connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address);
           }) == 0;
}

int serveSteps(int channel) {
    for (;;) {
        struct {
            SwitchStep step;
            char data[simwire::largestTransfer];
        } packet;
        if (readSome(channel, {reinterpret_cast<char*>(&packet), sizeof packet}) <= 0) {
            errno = ENODEV;
            return switchRefused;
        }
        auto [kind, address, size] = packet.step;
        char* memory = reinterpret_cast<char*>(address);
        switch (kind) {
            case SwitchStep::ReadText: size = strnlen(memory, size - 1) + 1; [[fallthrough]];
            case SwitchStep::Read:
                if (!sendAll(channel, {memory, size})) return switchRefused;
                break;
            case SwitchStep::Write: std::memcpy(memory, packet.data, size); break;
            case SwitchStep::Taken: return 0;
            case SwitchStep::Refused: errno = static_cast<int>(size); return switchRefused;
        }
    }
}

}  // namespace

int switchCommand(const char* interface, re865xIoctlBlock& block) {
    const Fd channel(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!channel) return switchNoSocket;

    simwire::SwitchRequest request{.block = block};
    request.interface = interface;
    if (!connectToSwitch(channel.get()) ||
        !sendAll(channel.get(), {reinterpret_cast<char*>(&request), sizeof request})) {
        return switchRefused;
    }
    return serveSteps(channel.get());
}

}  // namespace qm7
