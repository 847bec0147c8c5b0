// The setup wizard. Its steps fill a working copy of the settings, and only the last one saves.
#pragma once

#include <string>

#include "webs/http/request.h"
#include "webs/model/web_model.h"
#include "webs/template/var_entry.h"

namespace qm7 {

extern WebModel wizardTmp;

// Discards the working copy: the next step, whichever it is, starts from the web model.
void endWizard();

// How every step starts. False (stop) for the user account.
[[nodiscard]] bool beginWizardStep(WebVar& request);

// "select_lang" for a step's page, which names it before any field. Outside a run of the wizard it
// makes those fields show the web model.
std::string select_wizard_lang(const VarEntry& row);

extern const VarTable wizard_htm_vars, wizard1_htm_vars, wizard2_htm_vars, wizard4_w_htm_vars,
    wizard5_htm_vars, wizard6_htm_vars, wizard7_htm_vars;

void wizard_post(WebVar& request);
void wizard1_post(WebVar& request);
void wizard2_post(WebVar& request);
void wizard4_w_post(WebVar& request);
void wizard5_post(WebVar& request);
void wizard6_post(WebVar& request);
void wizard7_post(WebVar& request);

}  // namespace qm7
