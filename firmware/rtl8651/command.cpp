#include "rtl8651/command.h"

#include <cstdio>

namespace qm7 {

int re865xIoctl(const char* interface, Command command, uintptr_t w1, uintptr_t w2, uintptr_t w3) {
    re865xIoctlBlock block{static_cast<uint32_t>(command), w1, w2, w3};
    const int status = switchCommand(interface, block);
    if (status == switchRefused) std::perror("device ioctl:");
    return status;
}

int rtl8651::send(const char* interface, Shape shape, Command command, uintptr_t* arguments) {
    int32_t result = 0;
    const uintptr_t resultWord = toWord(&result);
    const auto withResult = [&](uintptr_t w1, uintptr_t w2, uintptr_t w3) {
        const int status = re865xIoctl(interface, command, w1, w2, w3);
        return status != 0 ? status : result;
    };
    switch (shape) {
        case Shape::A: return withResult(toWord(arguments), resultWord, 0);
        case Shape::B: return withResult(toWord(arguments), 0, resultWord);
        case Shape::C: return withResult(arguments[0], 0, resultWord);
        case Shape::D: return withResult(arguments[0], resultWord, 0);
        case Shape::E: return withResult(arguments[0], arguments[1], resultWord);
        case Shape::F: break;
    }
    return re865xIoctl(interface, command, arguments[0], arguments[1], arguments[2]);
}

}  // namespace qm7
