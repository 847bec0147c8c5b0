// Text slots, comparing, parsing and encoding.
#include "base/text.h"

#include <gmock/gmock.h>

#include <climits>

#include "base/bytes.h"
#include "base/encode.h"
#include "base/endian.h"
#include "base/parse.h"
#include "base/strings.h"

namespace qm7 {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST(Layouts, HoldBigEndianBytesAndBoundedTexts) {
    EXPECT_EQ(asText(bytesOf(Be32(0x01020304))), "\1\2\3\4");
    EXPECT_EQ(Be<int16_t>(-2).value(), -2);
    EXPECT_EQ(Ipv4(192, 168, 1, 1).value(), 0xC0A80101);

    Text<4> text;
    text = "abcdef";
    EXPECT_EQ(asText(bytesOf(text)), "abc\0"sv);
    text = text.view().substr(2);
    EXPECT_EQ(asText(bytesOf(text)), "c\0\0\0"sv);
    EXPECT_EQ(readLayout<Text<4>>(asBytes("unterminated"))->view(), "unte");
    EXPECT_FALSE(readLayout<Be32>(asBytes("abcd"), 1));
}

TEST(Strings, CompareFoldsLettersOnly) {
    EXPECT_EQ(stricmp("Content-Length", "content-length"), 0);
    EXPECT_EQ(stricmp("a b", "a c"), -1);
    EXPECT_EQ(stricmp("GET ", "get"), 1);
    EXPECT_NE(stricmp("@[", "`{"), 0);
    EXPECT_EQ(strnicmp("abc", "ABD", 2), 0);
}

TEST(Strings, ACutKeepsWholeCharacters) {
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"abc", 3, "abc"},
        {"ab\u00e9", 3, "ab"},
        {"a\u00e9b", 3, "a\u00e9"},
        {"a\U00010000", 4, "a"},
        {"\U00010000", 4, "\U00010000"},
        {"a\u20ac", 3, "a"},
        {"\xe9\xe8t\xe9", 2, "\xe9\xe8"},  // Not UTF-8: cut where it stands.
        {"a\x80\x80\x80\x80\x80", 3, "a\x80\x80"},
    };
    for (const auto& [text, size, cut] : cases) EXPECT_EQ(cutAtCharacter(text, size), cut) << text;
}

TEST(Strings, SplitAndReadNumbers) {
    EXPECT_THAT(split("a,,b,", ','), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(splitLines("a\n\nb\n"), ElementsAre("a", "", "b"));
    EXPECT_THAT(splitWords(" a \t b\n"), ElementsAre("a", "b"));
    EXPECT_EQ(scanNumber(" -12x"), -12);
    EXPECT_EQ(scanNumber("99999999999"), INT_MAX);
    EXPECT_FALSE(scanNumber("x1"));
    EXPECT_FALSE(parseNumber<uint16_t>("70000"));
    EXPECT_EQ(format("%s!", std::string(300, 'x').c_str()), std::string(300, 'x') + "!");
}

TEST(Parse, DottedQuads) {
    const std::pair<const char*, const char*> refused[] = {
        {"1.2.3", "string must contain 3 dots (.)"},
        {"1.2.3.256", "each number must be less than 255"},
        {"1.2.3.4294967297", "each number must be less than 255"},
        {"10..1.1", "no digit between dot"},
        {"10.1.1.1/8", "all chars must be digits (0-9) or dots (.)"},
    };
    Ipv4 address{};
    unsigned prefix = 0;
    for (const auto& [text, error] : refused) {
        EXPECT_STREQ(parse_ipad(address, prefix, text), error);
        EXPECT_TRUE(inet_addr(text).isZero());
        EXPECT_FALSE(Ipv4::parse(text));
    }
    for (const auto& [text, bits] :
         {std::pair{"1.2.3.255", 8U}, {"172.16.0.1", 16}, {"192.0.0.1", 24}}) {
        EXPECT_EQ(parse_ipad(address, prefix, text), nullptr);
        EXPECT_EQ(address.str(), text);
        EXPECT_EQ(prefix, bits);
    }
    EXPECT_EQ(inet_addr("10.20.30."), Ipv4(10, 20, 30, 0));
}

TEST(Parse, RangesComeInOrder) {
    EXPECT_EQ(parse_ipRange("10.0.0.9-10.0.0.2"), (Range<Ipv4>{{10, 0, 0, 2}, {10, 0, 0, 9}}));
    EXPECT_EQ(parse_ipRange("0.0.0.0-1.2.3.4"), (Range<Ipv4>{{1, 2, 3, 4}, {1, 2, 3, 4}}));
    EXPECT_EQ(parse_ipRange("10.257").first.value(), 0x0A01U);
    EXPECT_EQ(parse_portRange("90-80"), (Range<uint16_t>{80, 90}));
    EXPECT_EQ(parse_portRange("70000"), (Range<uint16_t>{4464, 4464}));
}

TEST(Parse, MacAddresses) {
    EXPECT_EQ(parse_mac("0:1::3-Af:5:6").str(), "00:01:00:03:af:05");
    EXPECT_EQ(Mac::parse("0-1-2-3-af-5")->upperStr(), "00-01-02-03-AF-05");
    EXPECT_FALSE(Mac::parse("00:01:02:03:04"));
    EXPECT_FALSE(Mac::parse("00:01:02:03:04:005"));
}

TEST(Encode, NoTextBreaksOutOfItsPlace) {
    EXPECT_EQ(htmlEscape("<a b='\"'>&"), "&lt;a b=&#39;&quot;&#39;&gt;&amp;");
    EXPECT_EQ(scriptEscape("</\\\n\"é"), R"(\x3c/\x5c\x0a\x22é)");
    EXPECT_EQ(urlEncode("a b&c:é", ":"), "a%20b%26c:%C3%A9");
    EXPECT_EQ(pppdWord("me@realm"), "me@realm");
    EXPECT_EQ(pppdWord(R"(a "b\)"), R"("a \"b\\")");
    EXPECT_FALSE(isPlainHostName("-f"));
    EXPECT_FALSE(isPlainHostName("a;reboot"));
}

}  // namespace
}  // namespace qm7
