#include "libbvcfg/bvcfg.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/forked.h"

namespace qm7 {
namespace {

using namespace std::string_view_literals;

constexpr char path[] = "/var/tmp/bv.conf";
constexpr std::string_view oneParam =
    "<module name=\"m\">\n  <param name=\"p\" value=\"1\"/>\n</module>\n\n";

void install(std::string_view text, mode_t mode = publicFile) {
    ASSERT_TRUE(replaceFile(path, text, mode));
}

std::string stored(std::string_view module, std::string_view param) {
    return std::string(bvcfg_get_param_value(BvcfgFile(path), module, param).value_or("(none)"));
}

struct stat statusOfFile() {
    struct stat status {};
    stat(path, &status);
    return status;
}

TEST(BvcfgSyntax, ReadsEveryAllowedSpelling) {
    const std::pair<std::string, std::string_view> cases[] = {
        {R"(<modulename="m"><paramname="p"value="glued"/></module>)", "glued"},
        {"< module name = \"m\" >\r\n\t< param name = \"p\" value = \"\" / >\r\n< / module >", ""},
        {R"(<module name="m"><param name="p" value="say ""hi"""/></module>)", "say \"hi\""},
        {"<module name=\"m\"><param name=\"p\" value=\"a\n<param \xE9\"/></module>",
         "a\n<param \xE9"},
        {R"(<module name="m"></module><module name="m"><param name="p" value="first"/>
            <param name="p" value="second"/></module>)",
         "first"},
        {concat(oneParam, "\0 anything"sv), "1"},
        {" \n", "(none)"},
    };
    for (const auto& [text, value] : cases) {
        install(text);
        EXPECT_TRUE(BvcfgFile(path)) << text;
        EXPECT_EQ(stored("m", "p"), value) << text;
    }
}

TEST(BvcfgSyntax, RefusesAnythingElseAndRecovers) {
    for (std::string_view text : {
             R"(<module name="m"><param value="v" name="p"/></module>)",
             R"(<module name="m"><param name="p"/></module>)",
             R"(<module name="m"><param name="p" option="o" value="v"/></module>)",
             R"(<module name="m"><param name="p" value="v"></module>)",
             R"(<module name="m"><module name="n"></module></module>)",
             R"(<module name="m"><param name="p" value="unclosed/></module>)",
             R"(<module name="m"><param name="p" value="v"/>)",
             R"(<module name="m"/>)",
             R"(<module name='m'></module>)",
             R"(<MODULE name="m"></MODULE>)",
             R"(<param name="p" value="v"/>)",
             R"(<!-- note --><module name="m"></module>)",
             "<module name=\"m\"></module>\xFF",
             "<module name=\"m\">\f</module>",
         }) {
        install(text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(BvcfgFile(path, BvcfgMode::Write)) << text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "syntax error\n");
        EXPECT_EQ(readFile(path), text);
    }
    install(oneParam);
    EXPECT_EQ(stored("m", "p"), "1");
}

TEST(Bvcfg, EditsInPlaceAndPutsWhatIsNewFirst) {
    install(R"(<module name="m"><param name="a" value="1" option="x"/>
               <param name="b" value="2"/></module>)",
            0640);
    const BvcfgFile file(path, BvcfgMode::Write);
    std::optional<std::string_view> option;
    EXPECT_EQ(bvcfg_get_param_value(file, "m", "a", &option), "1");
    EXPECT_EQ(option, "x");

    bvcfg_set_param_value(file, "m", "a", *option);
    bvcfg_set_param_value(file, "m", "c", "say \"hi\"", "\"");
    bvcfg_set_param_value(file, "new", "d", "");
    ASSERT_EQ(bvcfg_flush(file), 0);

    EXPECT_EQ(readFile(path), R"(<module name="new">
  <param name="d" value=""/>
</module>

<module name="m">
  <param name="c" value="say ""hi""" option=""""/>
  <param name="a" value="x"/>
  <param name="b" value="2"/>
</module>

)");
    EXPECT_EQ(statusOfFile().st_mode & ACCESSPERMS, 0640u);
}

TEST(Bvcfg, DeletesTheFirstMatchOfAPrefix) {
    install(R"(<module name="clients"><param name="other" value=""/></module>
               <module name="clientinfo"><param name="client10" value=""/>
                                         <param name="client1" value=""/></module>)");
    const BvcfgFile file(path);
    EXPECT_EQ(bvcfg_del_param(file, "client", "client1"), 1);
    EXPECT_FALSE(bvcfg_get_param_value(file, "clientinfo", "client10"));
    EXPECT_EQ(bvcfg_del_param(file, "client", "other"), 1);
    EXPECT_EQ(bvcfg_del_param(file, "client", "client1"), 0) << "an empty module ends the search";
    EXPECT_EQ(bvcfg_del_module(file, "client"), 1);
    EXPECT_EQ(bvcfg_del_module(file, "clients"), 0);
    EXPECT_TRUE(bvcfg_get_param_value(file, "clientinfo", "client1"));
}

TEST(Bvcfg, WritesOnlyTheFlushedEditsOfAWriteHandle) {
    const BvcfgFile missing(path);
    EXPECT_FALSE(missing);
    EXPECT_EQ(bvcfg_set_param_value(missing, "m", "p", "2"), -1);
    EXPECT_EQ(bvcfg_flush(missing), -1);

    EXPECT_TRUE(BvcfgFile(path, BvcfgMode::Write));
    EXPECT_EQ(statusOfFile().st_mode & ACCESSPERMS, secretFile) << "it will hold password digests";

    install(oneParam);
    const ino_t original = statusOfFile().st_ino;
    EXPECT_EQ(bvcfg_flush(BvcfgFile(path, BvcfgMode::Write)), 0);
    bvcfg_set_param_value(BvcfgFile(path, BvcfgMode::Write), "m", "p", "2");
    const BvcfgFile reader(path);
    bvcfg_set_param_value(reader, "m", "p", "3");
    EXPECT_EQ(bvcfg_flush(reader), -1);
    EXPECT_EQ(statusOfFile().st_ino, original);
    EXPECT_EQ(readFile(path), oneParam);
}

TEST(Bvcfg, AFailedOrKilledRewriteLosesNothing) {
    install(oneParam);
    const auto rewriteOnAFullDisk = [](sighandler_t onFull) {
        const rlimit little{10, 10}, noCore{};
        setrlimit(RLIMIT_FSIZE, &little);
        setrlimit(RLIMIT_CORE, &noCore);
        signal(SIGXFSZ, onFull);
        const BvcfgFile file(path, BvcfgMode::Write);
        bvcfg_set_param_value(file, "m", "p", "2");
        return -bvcfg_flush(file);
    };
    EXPECT_EQ(Forked([&] { return rewriteOnAFullDisk(SIG_DFL); }).wait(), -1);
    EXPECT_EQ(readFile(path), oneParam);
    EXPECT_EQ(Forked([&] { return rewriteOnAFullDisk(SIG_IGN); }).wait(), 1);
    EXPECT_EQ(readFile(path), oneParam);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/var/tmp"), {}), 1);
}

// A lock on a file that has since been replaced, or a gap between two flushes, would lose counts.
TEST(Bvcfg, WritersExcludeEachOtherAcrossRewrites) {
    install(oneParam);
    constexpr int writers = 4, opens = 50, flushes = 2;
    const auto countUp = [] {
        for (int i = 0; i < opens; ++i) {
            const BvcfgFile file(path, BvcfgMode::Write);
            for (int flush = 0; flush < flushes; ++flush) {
                const int count = leadingNumber(bvcfg_get_param_value(file, "m", "p").value_or(""));
                bvcfg_set_param_value(file, "m", "p", std::to_string(count + 1));
                if (bvcfg_flush(file) != 0) return 1;
            }
        }
        return 0;
    };
    std::vector<Forked> children;
    for (int i = 0; i < writers; ++i) children.emplace_back(countUp);
    for (Forked& child : children) EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(stored("m", "p"), std::to_string(1 + writers * opens * flushes));
}

TEST(Bvcfg, AReaderWaitsForTheWriterAndSeesItsLastFlush) {
    install(oneParam);
    std::optional<BvcfgFile> writer(std::in_place, path, BvcfgMode::Write);
    Forked reader([] { return leadingNumber(stored("m", "p")); });
    for (const char* value : {"2", "3"}) {
        ASSERT_TRUE(reader.fallsAsleep());
        bvcfg_set_param_value(*writer, "m", "p", value);
        ASSERT_EQ(bvcfg_flush(*writer), 0);
    }
    writer.reset();
    EXPECT_EQ(reader.wait(), 3);
}

}  // namespace
}  // namespace qm7
