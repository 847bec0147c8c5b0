#include <gmock/gmock.h>

#include "bvss/bvException.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

class ExceptionList : public WithParentalControls {
protected:
    // The list's file afterwards.
    static std::string load(std::string_view text, const char* enable = "1") {
        constexpr char path[] = "/var/bvss_config/avedst.dat";
        publishFile(path, text);
        setParams("exception", {{"path_avedst", path}, {"enable_avedst", enable}});
        bvexp_LoadSettings(bvConfFile);
        return readFile(path).value_or("(gone)");
    }
};

TEST_F(ExceptionList, KeepsEachAddressOnceAndInOrder) {
    EXPECT_EQ(load("10.0.0.1\r\n# note\n9.0.0.200\n 8.8.8.8\n10.0.0.1\n1.2.3.400\n200.0.0.0"),
              "9.0.0.200\n10.0.0.1\n200.0.0.0\n");
    EXPECT_TRUE(bvexp_IsDstException({9, 0, 0, 200}));
    EXPECT_FALSE(bvexp_IsDstException({8, 8, 8, 8}));

    EXPECT_EQ(load("2.2.2.2\n1.1.1.1\n", "0"), "1.1.1.1\n2.2.2.2\n");
    EXPECT_FALSE(bvexp_IsDstException({1, 1, 1, 1}));
}

TEST_F(ExceptionList, TakesTheFirstHundred) {
    std::string text;
    for (int last = 150; last > 0; --last) appendf(text, "10.0.0.%d\n", last);
    const std::string kept = load(text);
    EXPECT_EQ(std::ranges::count(kept, '\n'), 100);
    EXPECT_THAT(kept, testing::StartsWith("10.0.0.51\n"));
}

}  // namespace
}  // namespace qm7
