/*
 * Saves the settings record to a simulated flash and checks what a restart makes of it. A test
 * edits record, stores it with cfgmgr_task, and calls boot(), which power cycles the fake chip,
 * blanks record and lets cfgmgr_init fill it again. What record then holds can only have come
 * through the manager, and is compared with the factory copy or an edited one.
 */
#include "config/cfgmgr.h"

#include <gmock/gmock.h>

#include "flashdrv/flashdrv.h"
#include "platform/flash_bus.h"
#include "support/fakes.h"
#include "support/output.h"
#include "support/record_fixture.h"

namespace qm7 {
namespace {

using testing::HasSubstr;
using testing::Not;

class Manager : public WithRecord {
protected:
    // Disarms the power cut first so that the boot's own writes run to the end, and blanks record
    // so that no setting survives in memory. Returns what cfgmgr_init printed.
    std::string boot() {
        fake::flash().setup.writesUntilPowerCut = 0;
        fake::flash().powerCycle();
        record = {};
        return outputOf([] { EXPECT_EQ(cfgmgr_init(), 0U); });
    }

    // A writable view of the fake's cells, so a change here bypasses the driver. Cells count from
    // 0 but the driver's address is in the flash window, hence the subtraction.
    static MutableBytes storedImage() {
        return MutableBytes(fake::flash().cells)
            .subspan(flashdrv_getCcfgImageAddr() - flashWindowStart, ccfgImageSize);
    }

    // Copied while the fixture is built, after WithRecord and before a test body edits record.
    const RomeCfgParam factory = record;
};

TEST_F(Manager, ADamagedImageGivesTheFactorySettingsOnce) {
    record.wlanCfgParam[0].ssid = "mine";
    ASSERT_EQ(cfgmgr_task(), 0U);
    boot();
    EXPECT_EQ(record.wlanCfgParam[0].ssid, "mine");

    // One flipped bit must cost the whole image. The next boot no longer complains, so the first
    // one must have left a good image behind.
    storedImage()[70000] ^= 1;
    EXPECT_THAT(boot(), HasSubstr("cfgmgr_init: checksum Error !!!\n"));
    EXPECT_TRUE(sameBytes(record, factory));
    EXPECT_THAT(boot(), Not(HasSubstr("checksum")));
    EXPECT_TRUE(sameBytes(record, factory));
}

TEST_F(Manager, APowerCutNeverLeavesAMixture) {
    RomeCfgParam before = factory, after = factory;
    // Two distant fields always carry the same number, so a record pieced together from both saves
    // would show 1 in one and 2 in the other.
    before.vlanCfgParam[0].mtu = before.pbnatCfgParam[1][3].protocol = 1;
    after.vlanCfgParam[0].mtu = after.pbnatCfgParam[1][3].protocol = 2;

    for (const char* chip : {"I28F320J3A", "AM29LV160BT"}) {
        fake::flash().solder(chip);
        cfgmgr_initForWriting();
        // The cut falls on the first writes, in mid-image and on both sides of 65536.
        for (uint32_t writes : {1, 2, 3, 4000, 20001, 65535, 65536, 65537, 65538, 65539}) {
            record = before;
            ASSERT_EQ(cfgmgr_task(), 0U);
            record = after;
            fake::flash().setup.writesUntilPowerCut = writes;
            const bool saved = cfgmgr_task() == 0;
            boot();
            // A save that reported success must give the new record. One that failed may give the
            // new, the old or the factory record, but nothing in between.
            EXPECT_TRUE(sameBytes(record, after) ||
                        (!saved && (sameBytes(record, before) || sameBytes(record, factory))))
                << chip << " cut at " << writes;
        }
    }
}

TEST_F(Manager, ABlankRecordNeverReplacesTheSavedOne) {
    ASSERT_EQ(cfgmgr_task(), 0U);
    record = {};
    // One address does not make the record count as filled in, so the save is still refused.
    record.ifCfgParam[wanRow].ipAddr = {10, 0, 0, 1};
    EXPECT_EQ(cfgmgr_task(), 1U);
    boot();
    EXPECT_TRUE(sameBytes(record, factory));
}

TEST_F(Manager, AFailedWriteIsReportedAndTheRouterStillBoots) {
    fake::flash().setup.eraseTimesOut = true;
    EXPECT_THAT(outputOf([] { EXPECT_EQ(cfgmgr_task(), 1U); }),
                HasSubstr("cfgmgr_task write nvram Fail !!!\n"));
    boot();
    EXPECT_TRUE(sameBytes(record, factory));
}

TEST_F(Manager, AfterAFailedWriteFlashHoldsTheSettingsInUseWheneverItCan) {
    const uint32_t imageWord = flashdrv_getCcfgImageAddr() - flashWindowStart + 8;
    struct Case {
        const char* fault;
        bool eraseTimesOut, stuckAtFirst, stuckAfter, kept;
    };
    // stuckAtFirst spoils the refused save and stuckAfter spoils the attempt to put the image
    // back. Only a word that still fails in that second step loses the settings.
    for (const Case& fault : {Case{"erase timeout", true, false, false, true},
                              Case{"a word that fails once", false, true, false, true},
                              Case{"a word that keeps failing", false, true, true, false}}) {
        record = factory;
        record.wlanCfgParam[0].ssid = "in use";
        ASSERT_EQ(cfgmgr_task(), 0U);
        record.wlanCfgParam[0].ssid = "refused";
        fake::flash().setup.eraseTimesOut = fault.eraseTimesOut;
        fake::flash().setup.hasStuckWord = fault.stuckAtFirst;
        fake::flash().setup.stuckWord = imageWord;
        EXPECT_EQ(cfgmgr_task(), 1U) << fault.fault;

        // The caller has put back the settings in use.
        record.wlanCfgParam[0].ssid = "in use";
        fake::flash().setup.hasStuckWord = fault.stuckAfter;
        const std::string said = outputOf([&] { EXPECT_EQ(cfgmgr_keepSavedImage(), fault.kept); });
        // The warning must appear exactly when the settings were not kept.
        EXPECT_EQ(said.find("last until the router restarts") == said.npos, fault.kept)
            << fault.fault;
        // With the faults gone, the boot shows what flash was really left holding.
        fake::flash().setup.eraseTimesOut = fake::flash().setup.hasStuckWord = false;
        const std::string booted = boot();
        EXPECT_EQ(fault.kept ? record.wlanCfgParam[0].ssid == "in use" : sameBytes(record, factory),
                  true)
            << fault.fault;
        EXPECT_EQ(booted.find("checksum Error") == booted.npos, fault.kept) << fault.fault;
        cfgmgr_initForWriting();
    }
}

TEST_F(Manager, ReadAndWriteOnlyCheckTheirArguments) {
    record.dnsCfgParam.enable = 0;
    EXPECT_EQ(cfgmgr_write(TabId::Dns, &record.dnsCfgParam), 0U);
    EXPECT_EQ(record.dnsCfgParam.enable, 0U);
    EXPECT_EQ(cfgmgr_write(TabId::Dns, nullptr), 1U);
    EXPECT_EQ(cfgmgr_read(TabId{0}, &record), 0U);
    EXPECT_EQ(outputOf([&] { EXPECT_EQ(cfgmgr_read(TabId{38}, &record), 1U); }),
              "cfgmgr_read: invalid tabid 38\n");
}

// Here 0 means recognised. The image needs the leading text, the two matching bytes and zeros
// elsewhere, so a 1 in the last byte is enough to undo it.
TEST_F(Manager, RecognisesAnImageOfTheOtherLayout) {
    EXPECT_EQ(cfgmgr_integrityCheck(), 1U);
    std::ranges::fill(storedImage(), 0);
    std::ranges::copy(asBytes("rome"), storedImage().begin());
    storedImage()[15] = storedImage()[321] = 0x5A;
    EXPECT_EQ(cfgmgr_integrityCheck(), 0U);
    storedImage().back() = 1;
    EXPECT_EQ(cfgmgr_integrityCheck(), 1U);
}

}  // namespace
}  // namespace qm7
