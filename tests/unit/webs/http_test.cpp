// The parsers and decoders of webs/http.
#include <gtest/gtest.h>

#include "base/strings.h"
#include "webs/http/decode.h"
#include "webs/http/multipart.h"
#include "webs/http/request.h"

namespace qm7 {
namespace {

using namespace std::literals;
using TextCase = std::pair<const char*, const char*>;

// Decoding runs once: "%2541" gives "%41", not "A". Empty text is a valid result, distinct from
// nullopt, which stands for a broken escape or for "%00", since a reader that stops at a NUL would
// see only "end" of "end%00hidden".
TEST(Decode, UrlTextAndOnlyTextThatEveryReaderTakesAlike) {
    using Decoded = std::pair<const char*, std::optional<std::string>>;
    for (const auto& [sent, meant] : {Decoded{"my+net%21", "my net!"},
                                      {"a%2fb%2F", "a/b/"},
                                      {"%2541", "%41"},
                                      {"", ""},
                                      {"%zz", std::nullopt},
                                      {"a%4", std::nullopt},
                                      {"100%", std::nullopt},
                                      {"%%41", std::nullopt},
                                      {"end%00hidden", std::nullopt},
                                      {"end%00", std::nullopt}}) {
        EXPECT_EQ(strdecode(sent), meant) << sent;
    }
    // A limit never leaves half an escape behind, nor cuts a text that it does not reach.
    for (auto [sent, limit, kept] : {std::tuple{"ab%41", 5, "ab%41"},
                                     {"ab%41", 4, "ab"},
                                     {"ab%41", 3, "ab"},
                                     {"ab%41", 2, "ab"},
                                     {"ab%4", 9, "ab%4"},
                                     {"%", 0, ""}}) {
        // With limit 4 a plain cut would give "ab%4", so the kept text shrinks to "ab"; limit 5
        // holds the whole escape. "ab%4" under limit 9 comes back as it is, because only the cut
        // is checked here, not whether the text decodes.
        EXPECT_EQ(encodedPrefix(sent, limit), kept) << sent << " " << limit;
    }
}

// A byte comes out once 8 bits are there: "YWI" carries 18 bits and gives two bytes, while "Y" has
// 6 and gives none. A "=" in the middle is skipped like a space or tab and does not end the text.
TEST(Decode, Base64SkipsStrayCharactersAndStopsAtTheLimit) {
    for (auto [sent, meant] : {TextCase{"YWRtaW46", "admin:"},
                               {" YW\tRt=aQ==", "admi"},
                               {"YWI", "ab"},
                               {"Y", ""},
                               {"+/+/", "\xfb\xff\xbf"}}) {
        EXPECT_EQ(b64_decode(sent, 100), meant);
    }
    // All eight characters would decode to the six bytes of "admin:"; the limit counts decoded
    // bytes, so four remain.
    EXPECT_EQ(b64_decode("YWRtaW46", 4), "admi");
}

// A segment goes only together with the slash before it, so "a/../c" and "/../a" keep their "..",
// and a caller must still check the result for it. In "a//../b" the empty segment between the
// slashes is the one that goes, which leaves "a". "..c" is an ordinary name.
TEST(Decode, DotDotFoldsOnlyBehindASlash) {
    for (auto [path, folded] : {TextCase{"a/b/../c", "a/c"},
                                {"a/../c", "a/../c"},
                                {"a/b/..", "a"},
                                {"a/b/c/../../d", "a/d"},
                                {"a//../b", "a/b"},
                                {"/../a", "/../a"},
                                {"a/..", "a/.."},
                                {"/..", "/.."},
                                {"a/b/..c", "a/b/..c"}}) {
        EXPECT_EQ(de_dotdot(path), folded);
    }
}

TEST(Form, TheLastPairOfANameCountsAndButtonsMatchLoosely) {
    WebVar request;
    // "stray" has no "=" and so counts as not posted, unlike "b=", which is posted empty. Only the
    // first "=" splits a pair, hence "a=b" as the value of "e".
    request.pairs = decodeForm("ip=1&b=&stray&ip=2&Add%5Fuser=x&e=a=b", 300).value();
    EXPECT_EQ(request.posted("ip"), "2");
    EXPECT_EQ(request.posted("b"), "");
    EXPECT_EQ(request.posted("e"), "a=b");
    EXPECT_EQ(request.posted("stray"), std::nullopt);
    EXPECT_EQ(request.posted("IP"), std::nullopt);
    EXPECT_EQ(request.postedNumber("editRow", listRowBounds, -1), -1);
    // "Add%5Fuser" decodes to "Add_user", which the lookup finds despite the capital, though
    // posted() tells "IP" from "ip". The whole name must still match: "add" finds nothing and
    // gives -1.
    EXPECT_EQ(get_key_value(request, "add_user"), 3);
    EXPECT_EQ(get_key_value(request, "add"), -1);

    // A value or a name that does not decode is taken neither cut nor as it came, nor left out as
    // if it had not been posted: the whole form goes.
    for (const char* form :
         {"n=a%00b&j=ok", "m=%zz&j=ok", "k=1%&j=ok", "Add%00user=x&j=ok", "j=ok&%zz=1", "j=%4"}) {
        EXPECT_EQ(decodeForm(form, 300), std::nullopt) << form;
    }
    // The explicit length of 10 keeps the raw NUL in the view; built from the bare literal, it
    // would end at "n=a" and decode well.
    EXPECT_EQ(decodeForm(std::string_view("j=ok&n=a\0b", 10), 300), std::nullopt);
    // Pairs beyond the limit are dropped, and the form itself is still accepted.
    EXPECT_EQ(decodeForm("a=1&b=2&c=3", 2)->size(), 2u);
}

// A number that a handler reads itself is read as the rows read theirs: a value that is no number
// within the bounds is told apart from one that was not posted, never read as 0 or as its digits.
TEST(Form, AHandlersNumberIsPlainDigitsWithinItsBounds) {
    WebVar request;
    // 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits before the bounds
    // check.
    for (const char* bad : {"1abc", " 1", "+1", "1.9", "-0", "0x1", "2", "-2", "4294967297"}) {
        request.pairs = {{"n", bad}};
        EXPECT_EQ(request.postedNumber("n", {-1, 1}, 7), std::nullopt) << bad;
    }
    // An empty value reads as 0, while a name that was not posted gives the fallback, 7 here.
    for (auto [text, number] : {std::pair{"01", 1}, {"-1", -1}, {"", 0}, {"1", 1}}) {
        request.pairs = {{"n", text}};
        EXPECT_EQ(request.postedNumber("n", {-1, 1}, 7), number) << text;
    }
    request.pairs = {};
    EXPECT_EQ(request.postedNumber("n", {-1, 1}, 7), 7);
}

TEST(RequestHead, ReadsTheLineAndTheKnownHeaders) {
    // The second Authorization line replaces the first. The Content-Length after the blank line
    // already belongs to the body: it must not change the 12, and req_pos must point at its first
    // byte.
    const std::string text =
        "post \t/a%2Fb+c?x=%41&y HTTP/1.1\r\ncontent-length:12\nHost: h\r\nAuthorization: old\r\n"
        "AUTHORIZATION: \tBasic abc\r\nContent-Type: Multipart/Form-Data; Boundary=\"--x y\"\r\n"
        "\r\nContent-Length: 1\r\n";
    RequestHead head;
    ASSERT_EQ(parseRequestHead(text, head), HeadVerdict::Good);
    EXPECT_EQ(head.method, Method::Post);
    EXPECT_EQ(head.file, "a/b c");
    EXPECT_EQ(head.query, "x=%41&y");
    EXPECT_EQ(head.protocol, "HTTP/1.1");
    EXPECT_EQ(head.content_length, 12);
    EXPECT_EQ(head.authorization, "Basic abc");
    EXPECT_EQ(head.boundary, "--x y");
    EXPECT_EQ(text.substr(head.req_pos), "Content-Length: 1\r\n");
}

TEST(RequestHead, Verdicts) {
    using enum HeadVerdict;
    // Empty means that no complete first line was found, so "GET / HTTP/1.0" without a line end is
    // Empty, not Malformed. Paths are judged after decoding, which is why "/%2e%2e/x" fares like
    // "/..", while "/..x" is a plain name and passes. A bare "\n" ends a line too.
    const std::pair<const char*, HeadVerdict> cases[] = {
        {"", Empty},
        {"\r\nGET / HTTP/1.0\r\n", Empty},
        {"GET / HTTP/1.0", Empty},
        {"GET\r\n", Malformed},
        {"GET /\r\n", Malformed},
        {"GET x HTTP/1.0\r\n", Malformed},
        {"GET /.. HTTP/1.0\r\n", Malformed},
        {"GET /%2e%2e/x HTTP/1.0\r\n", Malformed},
        {"GET /index.html%00.gif HTTP/1.0\r\n", Malformed},
        {"GET /%zz HTTP/1.0\r\n", Malformed},
        {"GET //x HTTP/1.0\r\n", Malformed},
        {"POST /x HTTP/1.0\r\nContent-Length: -1\r\n", Malformed},
        {"OPTIONS * HTTP/1.0\r\n", UnknownMethod},
        {"GET /..x HTTP/1.0\n", Good},
    };
    for (auto [text, verdict] : cases) {
        RequestHead head;
        EXPECT_EQ(parseRequestHead(text, head), verdict) << text;
    }
}

// The file, when it came whole, of a body that arrives `step` bytes at a time.
std::optional<std::string> fileIn(std::string_view body, size_t step) {
    // The reader gets the boundary without the leading "--" that the body puts before it.
    MultipartReader reader("XyZ");
    std::string file;
    for (size_t at = 0; at < body.size(); at += step) file += reader.feed(body.substr(at, step));
    // feed() hands out file bytes before the end is known, so what has been collected counts only
    // once fileComplete() holds.
    return reader.fileComplete() ? std::optional(file) : std::nullopt;
}

TEST(Multipart, FindsTheFileHoweverTheBodyIsSplit) {
    constexpr auto field = "--XyZ\r\nContent-Disposition: form-data; name=a\r\n\r\n1\r\n";
    constexpr auto file = "--XyZ\r\nContent-Disposition: form-data; filename=\"f\"\r\n\r\n";
    constexpr auto last = "--XyZ--\r\n";
    // Each bit resembles the closing delimiter without being one: the boundary after a NUL instead
    // of a line end, a boundary cut off at "--Xy", and a last "\r" that runs into the real
    // "\r\n--XyZ". The s suffix keeps the NUL and what follows it.
    const std::string awkward = "\r\n\r\n\0--XyZ\r\n--Xy\r\r\n--\r"s;

    // An empty file is complete and gives "", whereas one cut short gives nullopt. Fields around
    // the file add nothing to it, and a file part after the closing "--XyZ--" is not read.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {concat(file, awkward, "\r\n", last), awkward},
        {concat(field, file, awkward, "\r\n", field, last), awkward},
        {concat(file, "\r\n", last), ""},
        {concat(file, "cut short"), std::nullopt},
        {concat(field, last, file, "after the end\r\n", last), std::nullopt},
    };
    for (const auto& [body, expected] : cases) {
        // Trying every step up to the full length puts a split at each position, inside delimiters
        // and headers as well.
        for (size_t step = 1; step <= body.size(); ++step) {
            ASSERT_EQ(fileIn(body, step), expected) << body << " in steps of " << step;
        }
    }
}

TEST(Multipart, GivesUpOnEndlessPartHeaders) {
    // The header line alone is 5009 characters long and spans several feeds of 1000, so the reader
    // meets it in pieces, never whole.
    const std::string body =
        concat("--XyZ\r\nfilename=", std::string(5000, 'x'), "\r\n\r\ndata\r\n--XyZ--");
    EXPECT_EQ(fileIn(body, 1000), std::nullopt);
}

}  // namespace
}  // namespace qm7
