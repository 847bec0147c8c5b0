#include "webs/pages/common_rows.h"

#include "webs/lang/messages.h"

namespace qm7 {

std::string select_lang(const VarEntry&) {
    return fileCodeOf(languageOf(cfg.language));
}

}  // namespace qm7
