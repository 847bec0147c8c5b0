#include "webs/pages/form_checks.h"

#include "webs/site/resources.h"
#include "webs/template/auto_save.h"

namespace qm7 {

Refusal checkBounds(const WebVar& request) {
    const int failing = CheckVarRange(request, request.page->vars);
    if (failing < 0) return std::nullopt;

    const VarEntry& row = request.page->vars[failing];
    if (row.type == VT_U16) return Msg::InvalidPortRange;
    if (row.type == VT_HEX8) return Msg::InvalidMac;
    return row.name.starts_with("day") ? Msg::InvalidScheduleDays : Msg::InvalidChoice;
}

}  // namespace qm7
