// Storing a posted form into the fields that its page's variables name.
#pragma once

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Stores every posted VF_SAVE row, in table order. A text is cut to its field and a malformed
// address stores 0.0.0.0; a number is read as postedNumber reads it (template/posted_number.h), and
// one that is no number the row takes leaves its field as it was. A password that comes back as the
// placeholder keeps the stored one.
void AutoSave(const WebVar& request, VarTable vars);

// The first VF_SAVE text or password row whose posted value AutoSave would cut, or nullptr. A
// password that comes back as the placeholder is not cut.
[[nodiscard]] const VarEntry* firstCutText(const WebVar& request, VarTable vars);

// The first VF_SAVE number row whose posted value is no number that the row takes, or nullptr: not
// plain digits, or beyond what the row or its field holds (0 or 1 for a VF_SWITCH row). A signed
// row over an unsigned field takes no negative number. Rows with bounds are left to CheckVarRange,
// which reads their numbers the same way.
[[nodiscard]] const VarEntry* firstTooWideNumber(const WebVar& request, VarTable vars);

// The index of the first VF_CHECK row whose posted value is missing or out of bounds, or -1.
[[nodiscard]] int CheckVarRange(const WebVar& request, VarTable vars);

}  // namespace qm7
