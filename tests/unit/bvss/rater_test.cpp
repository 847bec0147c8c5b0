// The texts that go to and come from the rating service.
#include <gmock/gmock.h>

#include "base/strings.h"
#include "bvss/bvURLRater.h"

namespace qm7 {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

class RatingRequest : public testing::Test {
protected:
    // The slash in a/b has to be sent as %2F, or it would split one field of the request's path in
    // two.
    RatingRequest() {
        config.pszVendorId = "BRV";
        config.pszSubscriptionId = "S1";
        config.pszUserId = "a/b";
        config.pszOriginProtocol = "0";
        config.pszBvUrlFilterHost = "rating.test";
        config.pBvUrlFilterHostPort = 81;
    }

    std::string requestFor(std::string_view host, std::string_view path,
                           RatingType type = RatingType::Normal) const {
        return bv_url_filter_build_bvufsatp_request({"0103", host, "80", path}, type, config);
    }

    UrlFilterConfig config{};
};

TEST_F(RatingRequest, GoesDirectlyOrThroughAProxy) {
    const std::string common =
        "/BRV/S1/a%2Fb/0103/0/site.test:8080/80/a%20b%3Fx%3D1 HTTP/1.1\r\nAccept: */*\r\n"
        "Accept-Language: en-us\r\nUser-Agent: BVUFSATP/1.0\r\nHost:  rating.test:81\r\n";
    EXPECT_EQ(requestFor("site.test:8080", "/a b?x=1"),
              "GET /N" + common + "Connection: close\r\n\r\n");
    EXPECT_THAT(requestFor("h", "/", RatingType::Unlisted),
                HasSubstr(" /A/BRV/S1/a%2Fb/-/0/h/80/ "));
    // Through a proxy the request line holds the service's full address, while the Host line stays
    // the same.
    config.pszProxyEnable = 1;
    EXPECT_EQ(requestFor("site.test:8080", "/a b?x=1", RatingType::Dynamic),
              "GET http://rating.test:81/C" + common + "Proxy-Connection: close\r\n\r\n");
}

// A complete escape in the path, such as %2f, is kept, while a lone % becomes %25, so %4 turns
// into %254. The path's first slash is the separator itself; a second one is sent as %2F.
TEST_F(RatingRequest, NoHostOrPathCanAlterItsFields) {
    const char* cases[][3] = {
        {"ok.test/80/ HTTP/1.0\r\n", "", "/0/ok.test%2F80%2F%20HTTP%2F1.0%0D%0A/80/ "},
        {"a%/8", "/%2f%\r\n%4", "/0/a%25%2F8/80/%2f%25%0D%0A%254 "},
        {"", "//*-._~:\xFF", "/0//80/%2F*-._%7E%3A%FF "},
    };
    for (const auto& [host, path, fields] : cases) {
        EXPECT_THAT(requestFor(host, path), HasSubstr(concat(fields, "HTTP/1.1\r\n")));
    }
}

TEST_F(RatingRequest, AnOverlongUrlIsCutBetweenEscapes) {
    const std::string request = requestFor(std::string(5000, '/'), std::string(5000, ' '));
    // An escape has 3 characters, so keeping the last one whole wastes at most 2 of the 2047
    // available: 2045 to 2047 remain.
    EXPECT_THAT(request.size(), testing::AllOf(testing::Gt(2044u), testing::Lt(2048u)));
    EXPECT_THAT(request, HasSubstr("%20 HTTP/1.1\r\n"));
    EXPECT_THAT(request, EndsWith("close\r\n\r\n"));
}

TEST(RatingReply, GivesItsStatusAndTags) {
    RatingResult result;
    ASSERT_TRUE(bv_url_filter_parse_http(
        "HTTP/1.0 404 Listed\r\n\r\n<Result><Code>1f</Code>\r\n<BlkC>27</BlkC><Code>9</Code>\r\n"
        "<DirC>0102030405</DirC>\r\n<DomC>0B1B03</DomC>\r\n<BlkC>zz</BlkC>\r\n<DomT>2",
        result));
    // Values are hexadecimal: 1f is 31 and 27 is 39. The second Code and the unreadable zz change
    // nothing, the unclosed DomT still counts, and the further codes are those of DomC, with 0 in
    // the unused fourth place.
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.code, 31u);
    EXPECT_EQ(result.category, 39u);
    EXPECT_EQ(result.domainType, 2u);
    EXPECT_THAT(result.furtherCodes, ElementsAre(11, 27, 3, 0));

    for (const auto& [http, status] : {std::pair{200, 1u}, {401, 28u}, {503, 262144u}}) {
        // The same result is filled again, so each parse must replace the status of the one
        // before.
        ASSERT_TRUE(bv_url_filter_parse_http(format("HTTP/1.1 %d\r\n<", http), result));
        EXPECT_EQ(result.status, status);
    }
}

TEST(RatedPaths, AreAllButPicturesAndStyleSheets) {
    // The query does not count, so /a.css?x=.html is exempt and /a?b.gif is not. The ending must
    // match exactly, in lower case.
    for (const char* path : {"/a.gif", "/a.css?x=.html", "/x/.crl"}) {
        EXPECT_FALSE(bv_url_filter_bvufsaci_check_mimetype(path)) << path;
    }
    // Some servers drop what follows a ";" in a segment, or decode an escape into the end of the
    // name: such paths end elsewhere for them.
    for (const char* path :
         {"", ".gif", "/a.GIF", "/a.gifx", "/a?b.gif", "/?.png", "/films/;.css", "/films;x.gif",
          "/films/%3F.css", "/a.php%00.png", "/a.css/../films/"}) {
        EXPECT_TRUE(bv_url_filter_bvufsaci_check_mimetype(path)) << path;
    }
}

}  // namespace
}  // namespace qm7
