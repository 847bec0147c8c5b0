// For tests of code that works on the configuration record.
#pragma once

#include <gtest/gtest.h>

#include "config/cfgmgr.h"
#include "config/factory.h"

namespace qm7 {

// `record` is the attached record, with factory values and a manager that is ready to save.
class WithRecord : public testing::Test {
protected:
    WithRecord() {
        pRomeCfgParam = &record;
        setFactoryValues(record);
        cfgmgr_initForWriting();
    }
    ~WithRecord() override { pRomeCfgParam = nullptr; }

    RomeCfgParam record{};
};

}  // namespace qm7
