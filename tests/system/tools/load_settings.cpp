// Loads the record from flash as a boot does, without the bring-up that goes on to change it.
#include <cstdlib>

#include "config/cfgmgr.h"
#include "config/record.h"
#include "platform/flash_bus.h"

int main() {
    using namespace qm7;
    return flashBusOpen() && attachRecord() && cfgmgr_init() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
