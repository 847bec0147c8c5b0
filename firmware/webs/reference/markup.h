// The pieces of HTML that several pages write. Labels and names are markup, and are not escaped.
#pragma once

#include <initializer_list>

#include "base/address.h"
#include "webs/reference/server/request.h"

namespace qm7::reference {

inline constexpr char labelCell[] = "<td bgColor=#aaddff>";
inline constexpr char valueCell[] = "<td bgColor=#ddeeff>";

inline const char* checkedIf(bool on) {
    return on ? "checked" : "";
}

inline const char* disabledIf(bool off) {
    return off ? " disabled" : "";
}

// Leaves the head open for scripts.
void writeDocumentHead(Request& request, const char* title);

// The script that the session selector calls, and the form that it submits to reload `page`.
void writeSessionScript(Request& request);
void writeSessionForm(Request& request, const char* page);

void writeAddress(Request& request, Ipv4 address);
void writeHidden(Request& request, const char* name, unsigned value);
void writeCheckbox(Request& request, const std::string& name, bool checked,
                   const char* attributes = "");
void writeOption(Request& request, unsigned value, bool selected, const char* label);

void writeHeadings(Request& request, std::initializer_list<const char*> headings);

// A table row with a label and a value, which is written between the two calls.
void openRow(Request& request, const char* label);
void closeRow(Request& request);

// The last row of a table, with Apply and Reset, and the end of the table and of its form.
void closeForm(Request& request);

// The buttons of the wizard's last step.
void writeWizardButtons(Request& request);

}  // namespace qm7::reference
