// Filling a page's template from its variables.
//
//   <input name=N value=>     gets the value; a radio button or checkbox gets " checked"
//   <select name=N>           its <option> with that value gets " selected"
//   <!-- insert name=N -->    is replaced by the value
//   <!-- repeat name=N -->    is replaced by the items of a list function
//
// Tags are recognised in lower case only, and what is filled in is never scanned again.
#pragma once

#include <string>
#include <string_view>

#include "webs/template/var_entry.h"

namespace qm7 {

std::string HtmlProc(std::string_view source, VarTable vars);

// The row named by the text that follows "name=", quoted or not; null when there is none.
const VarEntry* GetVarEntry(VarTable vars, std::string_view nameText);

// A row as it appears in a page.
std::string PutVarValue(const VarEntry& row);

// For element content and double-quoted attributes. Leaves the apostrophe as it is.
std::string StrEncode(std::string_view text, bool nbsp);

}  // namespace qm7
