#include "webs/pages/page_state.h"

#include "webs/pages/setup.h"
#include "webs/pages/status.h"
#include "webs/pages/wizard.h"

namespace qm7 {

void resetPageState() {
    resetWirelessForm();
    resetLogViewer();
    endWizard();
}

}  // namespace qm7
