// The tokenizer, the hooks and the list parsers under the request reader.
#include <gmock/gmock.h>

#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/ht_pre_parser.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

using testing::ElementsAre;

// The tokens as "KIND text|", then whatever could not be cut.
std::string tokensOf(std::string_view line) {
    std::string tokens;
    while (const auto token = ht_tok_get(line)) {
        tokens += concat(ht_tok_typename(*token), " ", token->text, "|");
    }
    return concat(tokens, line);
}

TEST(Tokenizer, CutsLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"Content-Length: 12", "HT_TOKEN Content-Length|HT_SEP :|HT_TOKEN 12|"},
        {R"("a\"b""" x)", R"(HT_QS "a\"b"|HT_QS ""|HT_TOKEN x|)"},
        {R"x((a (b) \) c)())x", R"x(HT_CMT (a (b) \) c)|HT_CMT ()|)x"},
        {"x (a (b)", "HT_TOKEN x| (a (b)"},
        {"\"open\\", "\"open\\"},
        {"a\xE9z", "HT_TOKEN a|HT_TOKEN z|"},
        {"a\r\n\tb\nc\n ", "HT_TOKEN a|HT_TOKEN b|HT_CRLF \n|HT_TOKEN c|HT_LWS \n |"},
        {" \r ", " \r "},
    };
    for (const auto& [line, tokens] : cases) EXPECT_EQ(tokensOf(line), tokens);
}

TEST(HeaderParser, CallsAHookWithThePlainValueOfAPlainLine) {
    std::vector<std::string> values;
    hooktab hooks;
    EXPECT_FALSE(hooktab_reg(hooks, "Host", ht_pre_parser_p_char1, [](auto) { FAIL(); }));
    EXPECT_TRUE(hooktab_reg(hooks, "HOST", ht_pre_parser_p_char1,
                            [&](std::string_view value) { values.emplace_back(value); }));
    ht_parser parser{hooks};

    for (const char* line : {"host: a \t b\t", "Hosts: c", "Host:  ", "Host:f", "X-Y~: \xE9\"\t"}) {
        EXPECT_FALSE(ht_parse_line(parser, line));
    }
    EXPECT_TRUE(ht_parse_line(parser, ""));
    EXPECT_THAT(values, ElementsAre("a \t b", "f"));
    EXPECT_FALSE(parser.sawDoubtfulLine);

    // Folded, without a colon, with a blank before it, not a token, or with a control byte.
    for (const char* line : {"\tHost: d", " d", "Host d", "Host : d", "Ho(st: d", ": d", "X: \x7F",
                             "X: \r", "X\x80: y"}) {
        ht_parser_reset(parser);
        ht_parse_line(parser, line);
        EXPECT_TRUE(parser.sawDoubtfulLine) << line;
    }
    EXPECT_THAT(values, ElementsAre("a \t b", "f"));
}

TEST(ListParser, ReadsTokensWithParameters) {
    const auto list = ht_pre_parser_tokpara_list(R"( gzip;Q=1 (a, b);flag;n="x,\\y" ,, chunked )");
    ASSERT_TRUE(list);
    EXPECT_THAT(*list, ElementsAre(ht_tokpara{"gzip", {{"Q", "1"}, {"flag"}, {"n", "x,\\y"}}},
                                   ht_tokpara{"chunked"}));
    EXPECT_EQ(ht_av_get(list->front().parameters, "q"), "1");
    EXPECT_EQ(ht_av_get(list->front().parameters, "flag"), std::nullopt);
    EXPECT_EQ(ht_pre_parser_tokpara("a;b c, d"), ht_tokpara{"a"});

    std::vector<ht_tokpara> partial;
    EXPECT_FALSE(ht_tokpara_list_parse("a, b;c=;, d", partial));
    EXPECT_THAT(partial, ElementsAre(ht_tokpara{"a"}));
}

TEST(ByteRanges, CompareByLengthFirst) {
    EXPECT_EQ(mstrcmp("zz", "a"), -1);
    EXPECT_EQ(mstrcasecmp("a", "AB"), 1);
    EXPECT_EQ(mstrcasecmp("xa", "XC"), 2);
    EXPECT_EQ(mstrncasecmp("Hosts", "HOSTILE", 4), 0);
    EXPECT_EQ(mstrncmp("Host", "Ho", 4), 1);
    EXPECT_EQ(mstrcasestr("keep-Alive", "ALIVE"), 5);
    EXPECT_EQ(mstrstr("keep-Alive", "ALIVE"), -1);
}

}  // namespace
}  // namespace qm7
