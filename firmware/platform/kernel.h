// What the router's kernel publishes beyond a standard Linux: device lists and log rings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/shared_memory.h"

namespace qm7 {

inline constexpr char usbSerialList[] = "/proc/tty/driver/usb-serial";
inline constexpr char usbDeviceList[] = "/proc/bus/usb/devices";
inline constexpr char logRingList[] = "/proc/log_module";

// The text of one of the lists above; nothing when the kernel does not offer it.
std::optional<std::string> readKernelList(const char* list);

// Maps kernel memory by its address. Null, after a message, on failure.
Mapping rtl865x_kmmap(uint32_t address, size_t length);

}  // namespace qm7
