// Walking the folders of a USB disk, to choose those that are shared. No page leads here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webs/template/var_entry.h"

namespace qm7 {

// The page of each slot's folder list that is shown, from 1.
inline int usb1_page = 1, usb2_page = 1;

// The folder that is open, with a "/" at its end.
std::string usbcurrent_path(unsigned slot);

// Neither leaves the disk. usb_dir_down is false when `name` is no sub-folder of the open one.
void usb_dir_up(unsigned slot);
[[nodiscard]] bool usb_dir_down(std::string_view name, unsigned slot);

// Lists the open folder anew; false when it cannot be read.
bool change_dir(unsigned slot);
void clean_dir_list(unsigned slot);

// The argument of these rows is the slot. The page count is that of the last listing.
std::optional<std::string> usb_folder_list(const VarEntry& row, int index);
std::string usb_folder_pages(const VarEntry& row);

}  // namespace qm7
