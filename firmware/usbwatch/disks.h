// Mounts and unmounts the disks on the two USB ports, and keeps the mount table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

// `port` is 1 or 2. A newly mounted disk is searched for wireless settings.
void mount_usb_disk(int port);
void unmount_usb_disk(int port);

// The 1-based number of the first line that starts with `prefix`; -2 when none does, -1 when the
// file cannot be read.
int find_line_in_file(const std::string& path, std::string_view prefix);

// The first partition of disk `number`, counted from 0: "/dev/sda1".
std::optional<std::string> usb_disk_devname(std::string_view number);

}  // namespace qm7
