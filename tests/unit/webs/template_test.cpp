// Rendering templates and storing forms, on variables of the test's own.
#include <gtest/gtest.h>

#include "base/strings.h"
#include "webs/template/auto_save.h"
#include "webs/template/render.h"

namespace qm7 {
namespace {

struct Fields {
    uint8_t small, box;
    Be16 port;
    Be32 wide;
    Ipv4 address;
    Text<8> name;
    Text<16> secret;
} fields;

std::string markup(const VarEntry& row) {
    return format("<!-- insert name=u8 --> %u", row.min);
}

std::optional<std::string> items(const VarEntry& row, int index) {
    if (index == static_cast<int>(row.min)) return std::nullopt;
    return format("<%d>", index);
}

std::optional<std::string> oneLongItem(const VarEntry&, int index) {
    return index == 0 ? std::optional(std::string(100000, 'x')) : std::nullopt;
}

constexpr VarEntry rows[] = {
    row::u8("u8", fields.small, VF_SAVE),
    row::s8("s8", fields.small, VF_SAVE),
    row::hex8("hex", fields.small, VF_SAVE),
    row::choice("choice", fields.small, "on", "off"),
    row::u8("box", fields.box, VF_SAVE | VF_CHECKBOX),
    row::u16("u16", fields.port, VF_SAVE),
    row::s16("s16", fields.port),
    row::u32("u32", fields.wide, VF_SAVE),
    row::s32("s32", fields.wide, VF_SAVE),
    row::ipv4("ip", fields.address, VF_SAVE),
    row::text("name", fields.name, VF_SAVE),
    row::text("nbsp", fields.name, VF_NBSP),
    row::text("quiet", fields.name, VF_NO_OUTPUT),
    row::password("secret", fields.secret, 15, VF_SAVE),
    row::constant("two", "2"),
    row::value("raw", markup, VF_RAW, 7),
    row::value("escaped", markup),
    row::list("three", items, VF_RAW, 3),
    row::list("one", items, 0, 1),
    row::list("none", items),
    row::list("muted", items, VF_NO_OUTPUT, 3),
    row::list("long", oneLongItem),
};

WebVar posting(std::string_view pairs) {
    WebVar request;
    request.pairs = decodeForm(pairs, 300).value();
    return request;
}

class Template : public testing::Test {
protected:
    Template() {
        fields = {.small = 0xFE, .port = 40000, .wide = 0xFFFFFFFF, .address = {192, 168, 0, 1}};
        fields.name = "a\"<' &>";
        fields.secret = "hunter2";
    }

    static std::string shown(std::string_view name) {
        return HtmlProc(concat("<!-- insert name=", name, " -->"), rows);
    }
};

using TextCase = std::pair<const char*, const char*>;

TEST_F(Template, ShowsEachTypeOfRow) {
    const TextCase cases[] = {
        {"u8", "254"},
        {"s8", "-2"},
        {"hex", "fe"},
        {"choice", "on"},
        {"u16", "40000"},
        {"s16", "-25536"},
        {"u32", "4294967295"},
        {"s32", "-1"},
        {"ip", "192.168.0.1"},
        {"name", "a&quot;&lt;' &amp;&gt;"},
        {"nbsp", "a&quot;&lt;'&nbsp;&amp;&gt;"},
        {"secret", "NotChanged.Keep"},
        {"raw", "<!-- insert name=u8 --> 7"},
        {"escaped", "&lt;!-- insert name=u8 --&gt; 0"},
        {"quiet", ""},
        {"three", ""},
        {"unknown", ""},
    };
    for (auto [name, text] : cases) EXPECT_EQ(shown(name), text) << name;
}

TEST_F(Template, RewritesTags) {
    const TextCase cases[] = {
        {R"(<input type=text name="ip" value=>)",
         R"(<input type=text name="ip" value="192.168.0.1">)"},
        {"<input value= name=two size=3>", R"(<input value="2" name=two size=3>)"},
        {R"(<input type="hidden" name=x value=>)", R"(<input type="hidden" name=x value="">)"},
        {R"(<input type=radio name=two value=02><input type=radio name=two value="2">)",
         R"(<input type=radio name=two value=02><input type=radio name=two value="2" checked>)"},
        {"<input type=checkbox name=two><input type=checkbox name=box>",
         "<input type=checkbox name=two checked><input type=checkbox name=box>"},
        {R"(<input type=image name=two src="a_<!-- insert name=two -->.jpg">)",
         R"(<input type=image name=two src="a_2.jpg">)"},
        {R"(<select name=two><option value=1><option value="2"><select name=u8><option value=2>)",
         R"(<select name=two><option value=1><option value="2" selected><select name=u8><option value=2>)"},
        {"[<!-- repeat name=three -->]", "[<0><1><2>]"},
        {"<!-- repeat name=one -->", "&lt;0&gt;"},
        {"<!-- repeat name=none --><!-- repeat name=muted --><!-- repeat name=two -->", ""},
    };
    for (auto [source, page] : cases) EXPECT_EQ(HtmlProc(source, rows), page);
}

TEST_F(Template, LeavesEverythingElseAsItStands) {
    for (const char* source :
         {"a<b <p>text</p> <!-- note --> <", "<INPUT name=two value=>", "<input value=> name=two",
          "<input name=two> value=", "<input type=submit name=two value=>", "<!-- insert -->",
          "<option value=\"\">", "<input name=two value="}) {
        EXPECT_EQ(HtmlProc(source, rows), source);
    }
}

TEST_F(Template, RendersLongItemsWhole) {
    EXPECT_EQ(HtmlProc("<!-- repeat name=long -->", rows).size(), 100000u);
}

// A number is stored as it is checked: plain digits that the row and its field hold. Anything else
// leaves the field as it was (7) rather than storing its leading digits, 0, or a wrapped value.
TEST_F(Template, StoresPostedValuesByType) {
    const struct {
        const char *posted, *name, *shown;
    } cases[] = {
        {"u8=200", "u8", "200"},
        {"u8=", "u8", "0"},
        {"hex=1f", "u8", "31"},
        {"hex=", "u8", "0"},
        {"s8=2&u8=1", "u8", "2"},
        {"s8=127", "u8", "127"},
        {"u16=65535", "u16", "65535"},
        {"u32=4294967295", "u32", "4294967295"},
        {"s32=2147483647", "s32", "2147483647"},
        {"u8=300", "u8", "7"},
        {"s8=-1", "u8", "7"},
        {"s8=200", "u8", "7"},
        {"u8=+12abc", "u8", "7"},
        {"u8=12abc", "u8", "7"},
        {"u8=abc", "u8", "7"},
        {"u8= 1", "u8", "7"},
        {"u8=-0", "u8", "7"},
        {"u8=1e3", "u8", "7"},
        {"hex=0x1f", "u8", "7"},
        {"u16=65537", "u16", "7"},
        {"u32=-1", "u32", "7"},
        {"u32=5000000000", "u32", "7"},
        {"s32=3000000000", "s32", "7"},
        {"s32=-1", "s32", "7"},
        {"ip=10.0.0.9", "ip", "10.0.0.9"},
        {"ip=10.0.0.256", "ip", "0.0.0.0"},
        {"name=much+too+long", "name", "much to"},
        {"box=", "box", "1"},
        {"", "box", "0"},
    };
    for (const auto& [posted, name, text] : cases) {
        fields.small = 7;
        fields.port = 7;
        fields.wide = 7;
        AutoSave(posting(posted), rows);
        EXPECT_EQ(shown(name), text) << posted;
    }
}

TEST_F(Template, ThePlaceholderKeepsAPassword) {
    AutoSave(posting("secret=" + shown("secret")), rows);
    EXPECT_EQ(fields.secret, "hunter2");
    AutoSave(posting("secret="), rows);
    EXPECT_EQ(fields.secret, "");
}

TEST_F(Template, FindsTheTextThatAutoSaveWouldCut) {
    EXPECT_EQ(firstCutText(posting("secret=123456789012345&name=1234567"), rows), nullptr);
    EXPECT_EQ(firstCutText(posting("secret=" + shown("secret")), rows), nullptr);
    EXPECT_EQ(firstCutText(posting("secret=1234567890123456"), rows)->name, "secret");
    EXPECT_EQ(firstCutText(posting("secret=1&name=12345678"), rows)->name, "name");
}

TEST_F(Template, FindsTheNumberThatAutoSaveWouldNotStore) {
    const VarEntry switchRow[] = {row::s32("on", fields.wide, VF_SAVE | VF_SWITCH)};
    EXPECT_EQ(firstTooWideNumber(posting("on=1"), switchRow), nullptr);
    EXPECT_EQ(firstTooWideNumber(posting("on=0"), switchRow), nullptr);
    for (const char* value : {"2", "-1", "3000000000", "01x"}) {
        EXPECT_EQ(firstTooWideNumber(posting(concat("on=", value)), switchRow), switchRow) << value;
    }

    const struct {
        const char *posted, *tooWide;
    } cases[] = {
        {"u8=255&s8=127&hex=ff&u16=65535&u32=4294967295&s32=2147483647", nullptr},
        {"u8=&hex=&u32=&box=300", nullptr},  // An unused row posts nothing; a box is not read.
        {"u8=007", nullptr},
        // A signed row over an unsigned field takes what both readings hold.
        {"s8=255", "s8"},
        {"s8=-1", "s8"},
        {"s32=-2147483648", "s32"},
        {"s32=3000000000", "s32"},
        {"u8=256", "u8"},
        {"u8=-1", "u8"},
        {"u8=abc", "u8"},
        {"u8=1abc", "u8"},
        {"u8=%091", "u8"},
        {"u8=+1", "u8"},
        {"u8=-0", "u8"},
        {"u8=1e3", "u8"},
        {"u8=%C2%B9", "u8"},
        {"hex=0x1", "hex"},
        {"hex=100", "hex"},
        {"u16=65536", "u16"},
        {"s16=65536", nullptr},  // Not stored.
        {"u32=4294967296", "u32"},
        {"u32=18446744073709551617", "u32"},
        {"s32=99999999999999999999", "s32"},
    };
    for (const auto& [posted, tooWide] : cases) {
        const VarEntry* found = firstTooWideNumber(posting(posted), rows);
        EXPECT_EQ(found ? found->name : "", tooWide ? tooWide : "") << posted;
    }
}

TEST_F(Template, ChecksRanges) {
    const VarEntry checked[] = {
        row::u8("n", fields.small).within(1, 255),
        row::s8("s", fields.small, VF_OPTIONAL).within(-5, 5),
        row::hex8("h", fields.small, VF_OPTIONAL).within(0x10, 0x1F),
        row::ipv4("ip", fields.address, VF_OPTIONAL).within(0xC0A80001, 0xC0A800FE),
    };
    const std::pair<const char*, int> cases[] = {
        {"n=1", -1},     {"n=255&s=-5&h=1f&ip=192.168.0.254", -1},
        {"n=0", 0},      {"n=12a", 0},
        {"n=", 0},       {"", 0},
        {"n=1&s=-6", 1}, {"n=1&h=20", 2},
        {"n=+1", 0},     {"n=%201", 0},
        {"n=1&s=-0", 1}, {"n=1&h=0x10", 2},
        {"n=1&ip=x", 3}, {"n=1&ip=192.168.1.1", 3},
    };
    for (auto [posted, failing] : cases) {
        EXPECT_EQ(CheckVarRange(posting(posted), checked), failing) << posted;
    }
}

}  // namespace
}  // namespace qm7
