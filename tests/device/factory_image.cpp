// factory_image FILE: writes the factory record and the flash that it is saved in, so that the
// builds for two processors can be compared.
#include <cstdlib>

#include "base/file.h"
#include "base/strings.h"
#include "config/cfgmgr.h"
#include "support/fakes.h"

int main(int argc, char** argv) {
    using namespace qm7;
    static RomeCfgParam record;
    pRomeCfgParam = &record;
    cfgmgr_initForWriting();
    const bool written =
        argc == 2 && cfgmgr_factoryDefault() == 0 &&
        replaceFile(argv[1], concat(asText(bytesOf(record)), asText(fake::flash().cells)));
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}
