/*
 * Checks the table that divides the settings record into fields, and the undoing of a refused save
 * that works with it. putBackChangedFields compares the record before the save with the one given
 * to flash, and in the live record takes back a field only if nobody else has changed it since.
 */
#include "config/record_fields.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <memory>

namespace qm7 {
namespace {

// The field must be a member of this very record, as its position is the distance between the two
// addresses. The offset is held in 16 bits.
template <typename Field>
RecordField fieldAt(const Field& field, const RomeCfgParam& record) {
    const auto offset = reinterpret_cast<const uint8_t*>(&field) - bytesOf(record).data();
    return {static_cast<uint16_t>(offset), sizeof field};
}

TEST(RecordFields, CutTheWholeRecordIntoItsStoredFields) {
    const auto record = std::make_unique<RomeCfgParam>();
    size_t next = 0;
    // Each field must start where the previous one ended, so there is no gap or overlap, and the
    // sizes must add up to the whole record.
    for (const auto [offset, size] : recordFields()) {
        ASSERT_EQ(offset, next);
        ASSERT_GT(size, 0);
        next += size;
    }
    EXPECT_EQ(next, sizeof(RomeCfgParam));

    // The sum would also come out right with one huge field or with single bytes, so some real
    // members are looked up by exact position and size.
    const auto& fields = recordFields();
    const auto isField = [&](RecordField field) {
        return std::ranges::find(fields, field) != fields.end();
    };
    EXPECT_TRUE(isField(fieldAt(record->ifCfgParam[0].ipAddr, *record)));
    EXPECT_TRUE(isField(fieldAt(record->ifCfgParam[0].ipMask, *record)));
    EXPECT_TRUE(isField(fieldAt(record->ddnsCfgParam.username, *record)));
    EXPECT_TRUE(isField(fieldAt(record->pbnatCfgParam[1][3].IntIp, *record)));
    EXPECT_TRUE(isField(fieldAt(record->dhcpsCfgParam.hardwareAddr[3], *record)));
}

// The record as flash holds it, as the refused save gave it to flash, and as it is afterwards.
struct PutBack : testing::Test {
    std::unique_ptr<RomeCfgParam> before = std::make_unique<RomeCfgParam>();
    // live stays null until the test sets it, which must happen before putBack().
    std::unique_ptr<RomeCfgParam> saved, live;

    void SetUp() override {
        before->ifCfgParam[0].ipAddr = Ipv4{203, 0, 113, 30};
        before->ddnsCfgParam.username = "owner";
        saved = std::make_unique<RomeCfgParam>(*before);
        saved->ddnsCfgParam.username = "typed";
        saved->ddnsCfgParam.password = "secret";
    }

    void putBack() { putBackChangedFields(*before, *saved, *live); }
};

TEST_F(PutBack, TakesBackWhatThePostChanged) {
    // Nothing else has touched the record, so both edited texts go back.
    live = std::make_unique<RomeCfgParam>(*saved);
    putBack();
    EXPECT_TRUE(sameBytes(*live, *before));
}

TEST_F(PutBack, KeepsWhatAnotherProgramWroteMeanwhile) {
    live = std::make_unique<RomeCfgParam>(*saved);
    // The address was not part of the refused save. The password was, but has changed again since,
    // so only the username goes back.
    live->ifCfgParam[0].ipAddr = Ipv4{203, 0, 113, 40};
    live->ddnsCfgParam.password = "from a stick";
    putBack();
    EXPECT_EQ(live->ifCfgParam[0].ipAddr, (Ipv4{203, 0, 113, 40}));
    EXPECT_EQ(live->ddnsCfgParam.password.view(), "from a stick");
    EXPECT_EQ(live->ddnsCfgParam.username.view(), "owner");
}

TEST_F(PutBack, KeepsAFieldThatBothChangedWholeAsTheOtherProgramLeftIt) {
    // The post's address and the link's share their first three bytes.
    saved->ifCfgParam[0].ipAddr = Ipv4{10, 0, 0, 5};
    live = std::make_unique<RomeCfgParam>(*saved);
    live->ifCfgParam[0].ipAddr = Ipv4{10, 0, 0, 7};
    live->ifCfgParam[0].ipMask = Ipv4{255, 255, 255, 248};
    putBack();
    EXPECT_EQ(live->ifCfgParam[0].ipAddr, (Ipv4{10, 0, 0, 7}));
    EXPECT_EQ(live->ifCfgParam[0].ipMask, (Ipv4{255, 255, 255, 248}));
    EXPECT_EQ(live->ddnsCfgParam.username.view(), "owner");
}

}  // namespace
}  // namespace qm7
