/*
 * Runs the flash driver against simulated chips. solder() mounts one or two parts by name and
 * starts the driver, which has to identify them before any other call. Tests then write through
 * the driver and look at the result in two ways: cells() copies the raw contents, while readBack()
 * asks the driver. Driver addresses begin at flashWindowStart, but cells are counted from 0.
 */
#include "flashdrv/flashdrv.h"

#include <gmock/gmock.h>

#include "platform/flash_bus.h"
#include "support/fakes.h"
#include "support/output.h"

namespace qm7 {
namespace {

using testing::Each;
using testing::HasSubstr;

constexpr FlashAddress start = flashWindowStart;
constexpr uint32_t K = 1024;

// i * 7 alone would repeat every 256 bytes and hide data shifted by that much. The slow second
// term prevents it: byte 0 is 0 and byte 256 is 1.
std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::vector<uint8_t> cells(uint32_t offset, size_t size) {
    const auto first = fake::flash().cells.begin() + offset;
    return {first, first + static_cast<ptrdiff_t>(size)};
}

std::vector<uint8_t> readBack(FlashAddress address, size_t size) {
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(flashdrv_read(bytes, address), 0U);
    return bytes;
}

// Returns the number of chips that the driver accepted.
uint32_t solder(std::string_view first, std::string_view second = "") {
    fake::flash().solder(first, second);
    return flashdrv_init();
}

// boardInfo and config are offsets from the start of flash, not driver addresses.
struct Part {
    const char* name;
    uint32_t blocks, boardInfo, config;
};

constexpr Part parts[] = {
    {"AM29LV800BB", 19, 0x4000, 0xE0000},    {"AM29LV800BT", 19, 0xF8000, 0xD0000},
    {"AM29LV160BB", 35, 0x4000, 0x1E0000},   {"AM29LV160BT", 35, 0x1F8000, 0x1D0000},
    {"AM29LV320DB", 71, 0x4000, 0x3E0000},   {"AM29LV320DT", 71, 0x3F8000, 0x3D0000},
    {"M29W320DB", 67, 0x4000, 0x3E0000},     {"M29W320DT", 67, 0x3FA000, 0x3D0000},
    {"MX29LV320AB", 71, 0x4000, 0x3E0000},   {"MX29LV320AT", 71, 0x3FA000, 0x3D0000},
    {"MX29LV640BB", 135, 0x4000, 0x7E0000},  {"MX29LV640BT", 135, 0x7FE000, 0x7D0000},
    {"I28F160C3B", 39, 0x4000, 0x1E0000},    {"I28F320C3B", 71, 0x4000, 0x3E0000},
    {"I28F320J3A", 32, 0x3C0000, 0x3E0000},  {"I28F640J3A", 64, 0x7C0000, 0x7E0000},
    {"I28F128J3A", 128, 0xFC0000, 0xFE0000}, {"EN29LV160B", 35, 0x4000, 0x1E0000},
};

TEST(Flash, EveryChipHoldsTheConfigurationInBlocksOfItsOwn) {
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_EQ(solder(part.name), 1U);
        EXPECT_EQ(flashdrv_getBoardInfoAddr(), start + part.boardInfo);
        // The last index exists and the one after it does not, which pins the number of blocks.
        EXPECT_NE(flashdrv_getBlockOffset(0, part.blocks - 1), noSuchFlashBlock);
        EXPECT_EQ(flashdrv_getBlockOffset(0, part.blocks), noSuchFlashBlock);
        // The program image starts at 0x20000 and must end before the configuration, and before
        // the board data too where that lies above. For AM29LV160BT the limit is 0x1D0000, so the
        // capacity is at most 0x1B0000.
        EXPECT_LE(0x20000 + flashdrv_getRunImageCapacity(),
                  part.boardInfo < 0x20000 ? part.config : std::min(part.config, part.boardInfo));

        const auto image = pattern(ccfgImageSize);
        // With zeros everywhere, a block erased beyond the image would show up as 0xFF in the
        // comparison.
        std::ranges::fill(fake::flash().cells, 0x00);
        auto expected = fake::flash().cells;
        std::ranges::copy(image, expected.begin() + part.config);
        ASSERT_EQ(flashdrv_updateImg(image, flashdrv_getCcfgImageAddr()), 0U);
        EXPECT_TRUE(fake::flash().cells == expected);
        EXPECT_TRUE(readBack(flashdrv_getCcfgImageAddr(), image.size()) == image);
    }
}

TEST(Flash, DriverAndChipAgreeOnTheBootBlocks) {
    for (const Part& part : parts) {
        solder(part.name);
        // Indexes near both ends, where the small boot blocks are.
        for (uint32_t index : {0U, 1U, 3U, part.blocks - 4, part.blocks - 2, part.blocks - 1}) {
            const uint32_t offset = flashdrv_getBlockOffset(0, index);
            // An offset inside the block, not at its start, must lead back to that block.
            const auto block = flashdrv_getBlockSizeAndBlockOffset(offset + 2, 0);
            // Two extra bytes on either side, clipped to the flash. An erase that reaches too far
            // gives more 0xFF than the block size, one that stops short gives fewer.
            const uint32_t from = offset == 0 ? 0 : offset - 2;
            const size_t to = std::min<size_t>(offset + block->size + 2, flashdrv_getTotalSize());
            const auto around = MutableBytes(fake::flash().cells).subspan(from, to - from);
            std::ranges::fill(around, 0x00);
            ASSERT_EQ(flashdrv_eraseBlock(0, block->index), 0U);
            EXPECT_EQ(std::ranges::count(around, 0xFF), block->size) << part.name << " " << index;
        }
    }
}

TEST(Flash, ASecondChipTakesTheSettingsUnlessTheFirstBootsFromTheBottom) {
    ASSERT_EQ(solder("I28F320J3A", "AM29LV160BT"), 2U);
    // The second chip follows directly after the 0x400000 bytes of the first.
    EXPECT_EQ(flashdrv_getBoardInfoAddr(), start + 0x400000 + 0x1F8000);
    // The range crosses the border between the chips: 128K go into the first and 64K into the
    // second.
    const auto bytes = pattern(192 * K);
    ASSERT_EQ(flashdrv_updateImg(bytes, start + 0x3E0000), 0U);
    EXPECT_TRUE(cells(0x3E0000, bytes.size()) == bytes);

    ASSERT_EQ(solder("AM29LV160BB", "I28F320J3A"), 2U);
    EXPECT_EQ(flashdrv_getBoardInfoAddr(), start + 0x4000);
    // A second chip that the driver does not know is left out, and its blocks do not exist.
    EXPECT_EQ(solder("I28F320J3A", "AM29LV400BB"), 1U);
    EXPECT_EQ(flashdrv_getBlockBase(1), noSuchFlashBlock);
}

TEST(FlashDeathTest, AnUnknownFirstChipEndsTheProgram) {
    // The call runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(solder("AM29LV400BB"), testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST(Flash, ARangeIsCheckedBeforeAnythingIsErased) {
    solder("I28F640J3A");
    std::ranges::fill(fake::flash().cells, 0x00);
    // Four bytes more than 128K, so the first write overruns the end at 0x800000 by 4 and the
    // second ends at 0x400004.
    const auto bytes = pattern(128 * K + 4);
    EXPECT_EQ(flashdrv_updateImg(bytes, start + 0x7E0000), 1U);  // Beyond the end.
    EXPECT_EQ(flashdrv_updateImg(bytes, start + 0x3E0000), 1U);  // Ends inside the boot vector.
    EXPECT_EQ(flashdrv_updateImg(bytes, start + 0x400004), 1U);  // Starts inside it.
    // An odd start address is refused. An empty range succeeds without touching anything.
    EXPECT_EQ(flashdrv_updateImg(bytes, start + 0x1FFFF), 1U);
    EXPECT_EQ(flashdrv_updateImg({}, start), 0U);
    EXPECT_EQ(std::ranges::count(fake::flash().cells, 0xFF), 0);
}

TEST(Flash, AnOddSizeAndAShortStreamArePaddedAsErased) {
    solder("AM29LV160BB");
    // Three bytes fill one word and half of the next; the missing half is written as 0xFF.
    ASSERT_EQ(flashdrv_updateImg(Bytes(pattern(4)).first(3), start + 0x4000), 0U);
    EXPECT_THAT(readBack(start + 0x4001, 3), testing::ElementsAre(7, 14, 0xFF));

    auto bytes = pattern(5000);
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
    // The stream ends after 5000 of the 9000 bytes asked for. That is no failure, and the
    // remaining 4000 read as erased.
    EXPECT_EQ(flashdrv_filewrite(stream, 9000, start + 0x20000), 0U);
    std::fclose(stream);
    EXPECT_TRUE(cells(0x20000, 5000) == bytes);
    EXPECT_THAT(cells(0x20000 + 5000, 4000), Each(0xFF));
}

TEST(Flash, TheResetVectorJumpsToTheBootLoaderAndReadsBackAsTheImage) {
    for (const auto& [name, alias] :
         {std::pair{"I28F640J3A", 0x400000U}, {"I28F128J3A", 0xC00000}}) {
        solder(name);
        const Mac mac{1, 2, 3, 4, 5, 6};
        bdinfo = {.mac = mac};
        const auto image = pattern(129 * K);
        // The image starts 128K below the vector, so its last 1K covers it and image[128 * K]
        // belongs at alias.
        ASSERT_EQ(flashdrv_updateImg(image, start + alias - 128 * K), 0U);
        EXPECT_THAT(cells(alias, 8), testing::ElementsAre(0x0B, 0x80, 0, 0, 0, 0, 0, 0));

        // Blanked so that the MAC can only come from flash. Writing over the vector must not have
        // lost the board data.
        bdinfo = {};
        flashdrv_loadBoardInfo();
        EXPECT_EQ(bdinfo.mac, mac);
        // The raw cells hold the jump in place of eight image bytes, yet the driver returns the
        // image's own. The next read straddles the end of that replaced stretch, at bytes 7 and 8.
        EXPECT_TRUE(readBack(start + alias - 128 * K, image.size()) == image);
        EXPECT_THAT(readBack(start + alias + 7, 2),
                    testing::ElementsAre(image[128 * K + 7], image[128 * K + 8]));
    }
}

TEST(Flash, FaultsAreReportedInBoundedTime) {
    const auto failsWith = [](const char* message, FlashAddress address) {
        EXPECT_THAT(outputOf([=] { EXPECT_EQ(flashdrv_updateImg(pattern(64), address), 1U); }),
                    HasSubstr(message));
    };
    for (const char* name : {"I28F640J3A", "MX29LV640BB"}) {
        SCOPED_TRACE(name);
        solder(name);
        nor::NorSetup& faults = fake::flash().setup;
        faults.hasStuckWord = true;
        // Byte 20 lies within the 64 bytes written.
        faults.stuckWord = 0x20000 + 20;
        failsWith("cannot be written", start + 0x20000);
        // Writing over the vector first stores the displaced instructions beside the board data,
        // so a bad word there stops it.
        faults.stuckWord = flashdrv_getBoardInfoAddr() - start + 24;
        failsWith("update bdinfo FAIL when backuping instructions!", start + 0x400000);
        // The stuck word is still set, but the erase comes first and its message is the one
        // expected.
        faults.eraseTimesOut = true;
        failsWith("erase timeout.", start + 0x20000);
        // These are the first two pattern bytes, written before the stuck word was reached.
        // Reading them shows that the chip delivers data again after a failed erase.
        EXPECT_THAT(readBack(start + 0x20000, 2), testing::ElementsAre(0, 7));
    }
}

}  // namespace
}  // namespace qm7
