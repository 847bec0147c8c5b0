// How a command's arguments reach the switch driver. The wrappers are built on this.
#pragma once

#include <array>
#include <type_traits>

#include "base/address.h"
#include "platform/switch_port.h"
#include "rtl8651/command_numbers.h"

namespace qm7 {

inline constexpr char wanInterface[] = "eth0";
inline constexpr char lanInterface[] = "eth1";

// 0 when the driver took the command; switchRefused, with a message; or switchNoSocket.
int re865xIoctl(const char* interface, Command command, uintptr_t w1 = 0, uintptr_t w2 = 0,
                uintptr_t w3 = 0);

namespace rtl8651 {

// What the command's three words hold.
enum class Shape {
    A,  // argument block, result, 0
    B,  // argument block, 0, result
    C,  // the argument, 0, result
    D,  // the argument, result, 0
    E,  // two arguments, result
    F,  // up to three arguments, no result
};

// Words and slots are as wide as a pointer, which is 32 bits on the device.
template <typename T>
uintptr_t toWord(const T& argument) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(argument);
    } else if constexpr (std::is_same_v<T, Ipv4>) {
        return argument.value();
    } else {
        return static_cast<uint32_t>(argument);
    }
}

int send(const char* interface, Shape shape, Command command, uintptr_t* arguments);

// The driver's result word, or the status of re865xIoctl when there is none.
template <Shape shape, typename... Arguments>
int issueOn(const char* interface, Command command, Arguments... arguments) {
    constexpr size_t count = sizeof...(arguments);
    std::array<uintptr_t, (count > 3 ? count : 3)> words{toWord(arguments)...};
    return send(interface, shape, command, words.data());
}

template <Shape shape, typename... Arguments>
int issue(Command command, Arguments... arguments) {
    return issueOn<shape>(wanInterface, command, arguments...);
}

// An address that the driver takes by pointer, as a number. Lives until the command has returned.
inline const uint32_t* byPointer(uint32_t&& address) {
    return &address;
}

}  // namespace rtl8651
}  // namespace qm7
