// Storing a posted form into the fields that its page's variables name.
#pragma once

#include "webs/http/request.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Stores every posted VF_SAVE row, in table order. Nothing is validated: a number is cut to the
// row's width, a text to its field, and a malformed address stores 0.0.0.0. A password that comes
// back as the placeholder keeps the stored one.
void AutoSave(const WebVar& request, VarTable vars);

// The first VF_SAVE text or password row whose posted value AutoSave would cut, or nullptr. A
// password that comes back as the placeholder is not cut.
[[nodiscard]] const VarEntry* firstCutText(const WebVar& request, VarTable vars);

// The first VF_SAVE number row whose posted value AutoSave would cut to the row's width, or
// nullptr. A text that starts with no number stores 0 and is not cut. Rows with bounds are left to
// CheckVarRange.
[[nodiscard]] const VarEntry* firstTooWideNumber(const WebVar& request, VarTable vars);

// The index of the first VF_CHECK row whose posted value is missing or out of bounds, or -1.
[[nodiscard]] int CheckVarRange(const WebVar& request, VarTable vars);

}  // namespace qm7
