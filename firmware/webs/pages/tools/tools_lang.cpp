// The language page, and the forms that do nothing but change the language.
#include "config/cfgmgr.h"
#include "webs/model/web_model.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/tools/tools.h"
#include "webs/pages/undo.h"

namespace qm7 {
namespace {

constexpr VarEntry languageRows[] = {row::s32("b", cfg.lang_sel),
                                     row::s32("eng", cfg.lang_sel, VF_SAVE)};

}  // namespace

constinit const VarTable tools_lang_html_vars = languageRows;

void tools_lang_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    // First, since a manager that is not ready reloads the record here.
    cfgmgr_write(TabId::Ppp, &pRomeCfgParam->pppCfgParam);
    Undo undo(cfg.lang_sel, pRomeCfgParam->pppCfgParam.lang_sel);
    AutoSave(request);
    pRomeCfgParam->pppCfgParam.lang_sel = cfg.lang_sel;
    if (saveAndRestart(request)) undo.keep();
}

void language_only_post(WebVar& request) {
    if (!IsUserLevel(request)) changeLanguage(request);
}

}  // namespace qm7
