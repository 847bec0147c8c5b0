// The settings of the wired WAN types. Only the DHCP client has a page in this product; the other
// types' handlers are in no table.
#pragma once

#include <cstdint>
#include <string>

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Copies the web model's settings for its connection type into the staged copies, and those other
// than the WAN row into the record.
void stageWiredWan();

// Gives the record the staged WAN row, whose addresses count for a static WAN only, and saves the
// record. 0, or 1 on failure.
[[nodiscard]] uint32_t save_wan_setting();

// Clears the addresses of the record's WAN row and of the staged one.
void clearWanAddresses();

// The name of the page for the web model's connection type; empty when it has none.
std::string show_wan_page(const VarEntry& row);

void h_wan_post(WebVar& request);
void h_wan_fix_post(WebVar& request);
void h_wan_poe_post(WebVar& request);
void h_wan_pptp_post(WebVar& request);
void h_wan_l2tp_post(WebVar& request);

}  // namespace qm7
