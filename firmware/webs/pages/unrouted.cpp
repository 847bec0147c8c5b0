// The page logic that no form or template of this product leads to. The link keeps this one list,
// and with it everything that the list names.
#include <tuple>

#include "webs/pages/advanced/rule_checks.h"
#include "webs/pages/setup/wired_wan.h"
#include "webs/pages/status/status.h"
#include "webs/pages/usb/samba.h"
#include "webs/pages/usb/usb_disks.h"
#include "webs/pages/usb/usb_folders.h"
#include "webs/pages/wizard/wizard_wan.h"

namespace qm7 {

extern "C" constinit const auto unroutedPageLogic = std::make_tuple(
    // USB disk sharing.
    check_usb, usb_slot_state, usb_disk_usage, usb_release_slot, change_dir, clean_dir_list,
    usb_dir_up, usb_dir_down, usb_folder_list, usb_folder_pages, sys_config_setup, add_share_attrib,
    build_smb_conf, set_whole_disk_share, del_sfolder, query_sfolder_attrib, samba_start,
    samba_stop, samba_restart,
    // The wired WAN types, and their steps in the wizard.
    h_wan_post, h_wan_fix_post, h_wan_poe_post, h_wan_pptp_post, h_wan_l2tp_post, clearWanAddresses,
    show_wan_page, wizard4_post, save_wired_wan, show_wizard_wan_page, show_wizard_key_hint,
    // Helpers.
    get_wan_conn_state, get_ppp_state_str, check_day_time_to_midnight);

}  // namespace qm7
