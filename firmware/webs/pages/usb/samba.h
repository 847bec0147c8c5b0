// The file server that shares folders of the USB disks: its configuration and its daemons.
// No page leads here. The writers return false when a file cannot be read or written.
#pragma once

#include <string_view>

#include "webs/pages/usb/usb_disks.h"

namespace qm7 {

struct ShareRights {
    bool browsable, writeable;
    bool operator==(const ShareRights&) const = default;
};

// Whether the whole disk of slot 1 or 2 is shared.
inline bool SWUSB1 = false, SWUSB2 = false;

// Starts the configuration anew, without shares, for the clients of the LAN.
[[nodiscard]] bool sys_config_setup();

// Stages a share for build_smb_conf; one without any right is left out. Also false for a path that
// is not on the slot's disk, and for a path or name that the configuration cannot carry.
[[nodiscard]] bool add_share_attrib(std::string_view path, ShareRights rights,
                                    std::string_view share, unsigned slot);

// Makes the staged shares and the whole-disk shares the only ones.
[[nodiscard]] bool build_smb_conf();

// Add and drop one share, keeping the others.
[[nodiscard]] bool set_whole_disk_share(unsigned slot);
[[nodiscard]] bool del_sfolder(std::string_view path);

ShareRights query_sfolder_attrib(std::string_view path, unsigned slot);

void samba_start();
void samba_stop();
void samba_restart();

}  // namespace qm7
