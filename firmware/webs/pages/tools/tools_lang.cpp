// The language page, and the forms that do nothing but change the language.
#include "webs/model/live_settings.h"
#include "webs/model/web_model.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/tools/tools.h"

namespace qm7 {
namespace {

constexpr VarEntry languageRows[] = {row::s32("b", cfg.lang_sel),
                                     row::s32("eng", cfg.lang_sel, VF_SAVE | VF_SWITCH)};

}  // namespace

constinit const VarTable tools_lang_html_vars = languageRows;

void tools_lang_post(WebVar& request) {
    if (IsUserLevel(request) || refusedCutValue(request)) return;
    loadRecordForSaving();
    AutoSave(request);
    pRomeCfgParam->pppCfgParam.lang_sel = cfg.lang_sel;
    saveAndRestart(request);
}

void language_only_post(WebVar& request) {
    if (!IsUserLevel(request)) changeLanguage(request);
}

}  // namespace qm7
