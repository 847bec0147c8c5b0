// The disks in the two USB slots, as the hot-plug handler lists them. Slots count from 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webs/template/var_entry.h"

namespace qm7 {

inline constexpr unsigned usbSlotCount = 2;

// The directory that holds the slot's disk, with a "/" at its end.
std::string usbRoot(unsigned slot);

// The device of the disk in the slot; nothing when the slot is empty.
std::optional<std::string> check_usb(unsigned slot);

// Marks the slot whose disk is mounted at `directory` as empty.
[[nodiscard]] bool usb_release_slot(std::string_view directory);

// 1 with a disk, else -1. The row's argument is the slot.
std::string usb_slot_state(const VarEntry& row);
// A table row: size, used, available, share used. The row's argument is 0 for the first slot.
std::string usb_disk_usage(const VarEntry& row);

}  // namespace qm7
