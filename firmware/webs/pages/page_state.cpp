#include "webs/pages/page_state.h"

#include "webs/pages/setup/setup.h"
#include "webs/pages/status/status.h"
#include "webs/pages/wizard/wizard.h"

namespace qm7 {

void resetPageState() {
    resetWirelessForm();
    resetLogViewer();
    endWizard();
}

}  // namespace qm7
