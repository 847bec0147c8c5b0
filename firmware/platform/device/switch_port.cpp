#include "platform/switch_port.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <string_view>

#include "base/fd.h"

namespace qm7 {

int switchCommand(const char* interface, re865xIoctlBlock& block) {
    const Fd channel(socket(AF_INET, SOCK_DGRAM, 0));
    if (!channel) return switchNoSocket;

    ifreq request{};
    std::string_view(interface).copy(request.ifr_name, IFNAMSIZ - 1);
    request.ifr_data = reinterpret_cast<char*>(&block);
    return ioctl(channel.get(), SIOCDEVPRIVATE, &request) < 0 ? switchRefused : 0;
}

}  // namespace qm7
