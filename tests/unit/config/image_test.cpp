/*
 * Turns the settings record into a stream of type, length and value items and back again. encode()
 * runs cfg2tlv and cuts its buffer into Items, and decode() joins Items with streamOf and feeds
 * them to tlv2cfg. Between the two a test can drop, reorder, repeat or overfill items and then
 * compare the decoded record byte by byte.
 */
#include "config/image.h"

#include <gmock/gmock.h>

#include <random>

#include "support/output.h"
#include "support/record_fixture.h"

namespace qm7 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Item {
    uint16_t type;
    std::string value;
};

// The header is two big-endian 16-bit numbers, type and then length, with the value right behind
// it. {901, "\1"} becomes the bytes 03 85 00 01 01. A value must stay below 65536 bytes, or its
// length would wrap.
std::string streamOf(const std::vector<Item>& items) {
    std::string stream;
    for (const auto& [type, value] : items) {
        stream += asText(bytesOf(std::array<Be16, 2>{type, static_cast<uint16_t>(value.size())}));
        stream += value;
    }
    return stream;
}

class Image : public WithRecord {
protected:
    // The buffer starts as zeros, so a type of 0 behind the last item ends the walk. Each step
    // passes the 4 header bytes and the value just read. The status is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::vector<Item> encode() {
        std::vector<uint8_t> buffer(ccfgImageSize);
        EXPECT_EQ(cfg2tlv(buffer, record), 0);
        std::vector<Item> items;
        for (size_t at = 0; *readLayout<Be16>(buffer, at) != 0;
             at += 4 + items.back().value.size()) {
            const auto [type, length] = *readLayout<std::array<Be16, 2>>(buffer, at);
            items.push_back({type, std::string(asText(Bytes(buffer).subspan(at + 4, length)))});
        }
        return items;
    }

    std::vector<std::string> valuesOf(uint16_t type) {
        std::vector<std::string> values;
        for (const Item& item : encode()) {
            if (item.type == type) values.push_back(item.value);
        }
        return values;
    }

    static RomeCfgParam decode(const std::vector<Item>& items) {
        RomeCfgParam decoded;
        tlv2cfg(asBytes(streamOf(items)), decoded);
        return decoded;
    }
};

TEST_F(Image, FactoryRecordComesBackWhole) {
    const auto items = encode();
    // The count pins the set of items written for the factory record, including the closing 0xFFFF
    // item.
    EXPECT_EQ(items.size(), 2298U);
    EXPECT_EQ(items.back().type, 0xFFFF);
    EXPECT_TRUE(sameBytes(decode(items), record));
}

TEST_F(Image, TextsKeepTheirStoredForms) {
    using namespace std::string_literals;
    // The form depends on the type: some give no item at all, 8103 has no terminator, 1901 keeps
    // one, and 5303 is padded with zeros to 16 bytes. The s suffix matters, as a plain literal
    // would be cut at the zero.
    EXPECT_THAT(valuesOf(8100), ElementsAre());
    EXPECT_THAT(valuesOf(8103), ElementsAre("#777"));
    EXPECT_THAT(valuesOf(8104), ElementsAre());
    EXPECT_THAT(valuesOf(1901), ElementsAre("admin\0"s, "user\0"s));
    EXPECT_THAT(valuesOf(5303), ElementsAre("-08:00" + std::string(10, '\0')));
    EXPECT_EQ(valuesOf(2704).size(), 32U);
    EXPECT_EQ(valuesOf(6903).size(), 13U);
    EXPECT_EQ(valuesOf(6903).back().size(), 1U);
}

TEST_F(Image, NestedRowsAndFullTextsComeBackInTheirOwnSlots) {
    // Mostly rows other than the first are filled, so a value that slips into row 0 or a neighbour
    // breaks the comparison. Users 0 and 8 get different schedule counts, 2 and 10, so their rows
    // must not be mixed up.
    const std::string longText(99, 'x');
    record.pppoeCfgParam[1].destnet[3] = longText;
    record.dhcpsCfgParam.domain_name = longText;
    record.wlanCfgParam[1].rad_srv[1].secret = longText;
    record.wlanCfgParam[1].key128[3].fill(7);
    record.ratioQosCfgParam.entry[9].ratio = 9;
    record.qosCfgParam[12].un.port_based = {4, 1, 1, 2, 3};
    BvssCfgParam& parental = record.bvssCfgParam;
    parental.parent_pass = longText;
    parental.pc_user_cnt = 12;
    parental.pc_user[0].user_control.schedule_cnt = 2;
    parental.pc_user[8].user_control.schedule_cnt = 10;
    parental.pc_user[8].user_control.schedule[9].pc_end_time = 1439;
    EXPECT_TRUE(sameBytes(decode(encode()), record));
}

TEST_F(Image, UnknownItemsAreSkippedAndTheLastItemEndsTheStream) {
    RomeCfgParam decoded;
    const auto printed = outputOf([&] {
        // 9999 is reported and passed over by its length, otherwise 901 behind it would be
        // misread. 902 follows the closing item and must have no effect.
        decoded = decode({{9999, "abcdef"}, {901, "\1"}, {0xFFFF, "1234"}, {902, "\1"}});
    });
    EXPECT_THAT(printed, HasSubstr("Cannot file the cfgAddr of TYPE (9999) !! \n"));
    RomeCfgParam expected{};
    expected.natCfgParam.enable = 1;
    EXPECT_TRUE(sameBytes(decoded, expected));
}

TEST_F(Image, OverlongAndSurplusItemsStayInsideTheirField) {
    const std::string flood(300, 'x');
    // Far more rows than the field has, each with a value far too long. The field may fill up but
    // nothing behind it may change.
    std::vector<Item> items(300, {1307, flood});
    items.insert(items.end(), {{8100, flood}, {1312, flood}, {1118, flood}, {5734, flood}});
    // These empty items and the long 101 behind them must leave no byte in the record, as expected
    // has no trace of them.
    items.insert(items.end(), 300, {200, ""});
    items.push_back({101, flood});

    RomeCfgParam expected{};
    std::ranges::fill(mutableBytesOf(expected.dhcpsCfgParam.hardwareAddr), 'x');
    expected.pppCfgParam.username = flood;
    expected.dhcpsCfgParam.dial_number_2g = flood;
    expected.pppoeCfgParam[0].destnet[0] = flood;
    expected.wlanCfgParam[0].key64[0].fill('x');
    EXPECT_TRUE(sameBytes(decode(items), expected));
}

// Every item of one type is flooded in a shuffled image; only bytes of that field may show it.
TEST_F(Image, NoOrderOfItemsMakesOneWriteIntoAnotherField) {
    record.bvssCfgParam.pc_user_cnt = 9;
    for (PcUser& user : record.bvssCfgParam.pc_user) user.user_control.schedule_cnt = 10;
    // Takes a copy of the items, gives those of the chosen type 200 letters and empties the rest.
    // A nonzero byte in the result therefore comes from that type alone.
    const auto flooded = [](std::vector<Item> items, uint16_t type) {
        for (Item& item : items) item.value.assign(item.type == type ? 200 : 0, 'x');
        return decode(items);
    };
    const auto inOrder = encode();
    std::mt19937 random(1);
    for (uint16_t type : {106, 1118, 2307, 4561, 4608, 5722, 5735, 5741, 6908, 7514, 7903}) {
        const RomeCfgParam field = flooded(inOrder, type);
        auto shuffled = inOrder;
        // The closing item goes, since in the middle of a shuffled stream it would hide what
        // follows it.
        shuffled.pop_back();
        for (int round = 0; round < 5; ++round) {
            std::ranges::shuffle(shuffled, random);
            const RomeCfgParam decoded = flooded(shuffled, type);
            for (size_t at = 0; at < sizeof decoded; ++at) {
                // For a byte in front of the array the unsigned subtraction wraps to a huge
                // number, so the row is out of range and the exemption does not apply. Byte 45 of
                // the array gives row 2.
                const size_t qosRow = (at - offsetof(RomeCfgParam, qosCfgParam)) / 20;
                if (bytesOf(decoded)[at] == 0 || (type == 6908 && qosRow < qosPolicyRows)) continue;
                ASSERT_NE(bytesOf(field)[at], 0) << "type " << type << " wrote at " << at;
            }
        }
    }
}

TEST_F(Image, EncodingFailsWhenTheItemsDoNotFit) {
    std::vector<uint8_t> buffer(1000);
    // 2298 items need 9192 bytes for their headers alone.
    EXPECT_EQ(cfg2tlv(buffer, record), -1);
}

TEST_F(Image, WellFormedMeansTerminatedTextsAndCountsThatFit) {
    EXPECT_TRUE(recordIsWellFormed(record));
    auto broken = record;
    // Filling the whole field leaves no room for a terminator.
    std::ranges::fill(mutableBytesOf(broken.wlanCfgParam[1].wdsComment[7]), 'x');
    EXPECT_FALSE(recordIsWellFormed(broken));
    // Starting again from the good record makes the count the only thing wrong.
    broken = record;
    broken.bvssCfgParam.pc_user[8].user_control.schedule_cnt = 11;
    EXPECT_FALSE(recordIsWellFormed(broken));
}

}  // namespace
}  // namespace qm7
