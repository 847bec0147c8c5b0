// The wizard's step for a wired WAN. No page leads to the choice of a type, and the pages for each
// type's settings are not in this product, so only wizard3_post is in a table.
#pragma once

#include <string>

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

extern const VarTable wizard3_htm_vars;

void wizard3_post(WebVar& request);

// Takes the settings of whichever type was chosen into the working copy.
void wizard4_post(WebVar& request);

// Copies the chosen type's settings into the web model, the staged copies and the record.
void save_wired_wan();

// The name of the chosen type's page; empty when it has none.
std::string show_wizard_wan_page(const VarEntry& row);

// Says how many hexadecimal digits a key of the chosen length has.
std::string show_wizard_key_hint(const VarEntry& row);

}  // namespace qm7
