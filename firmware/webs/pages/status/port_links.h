// The link state of the switch ports: the cable test, and a pop-up for each port.
#pragma once

#include "webs/template/var_entry.h"

namespace qm7 {

// Only the cable test asks the switch; the pop-ups show what it found last.
extern const VarTable tools_vct_html_vars, lan1_m_htm_vars, lan2_m_htm_vars, lan3_m_htm_vars,
    lan4_m_htm_vars, wan_m_htm_vars;

}  // namespace qm7
