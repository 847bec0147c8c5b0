#include <gmock/gmock.h>

#include "base/bytes.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvURLFilterConf.h"
#include "bvss/bvURLRater.h"
#include "support/fakes.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

constexpr std::string_view generalCodes = "010304050608090b0e0f1927";

class FilterConfig : public WithParentalControls {
protected:
    // Loads a file that has only these params.
    int load(const Params& params, std::string_view module = "url_filtering") {
        removeFile(bvConfFile);
        setParams(module, params);
        const int result = bvLoadUrlFilterConf(bvConfFile);
        EXPECT_EQ(CopyUrlConfToLocal(config), 0);
        return result;
    }

    UrlFilterConfig config;
};

TEST_F(FilterConfig, FiltersByDefaultsWithAnEmptyFileOrNone) {
    const int everyValue = load({});
    EXPECT_EQ(config.pUrlFilterEnable, 1);
    EXPECT_EQ(config.pUrlCacheSize, 500u);
    EXPECT_EQ(config.pUrlFilterRatingTimeout, 3);
    EXPECT_EQ(config.defaultPolicy.blockedCodes.view(), generalCodes);
    EXPECT_EQ(bvGetVendorID(), "QVN2203718");

    UrlFilterConfig withoutIdentity = config;
    withoutIdentity.pszVendorID = "";
    withoutIdentity.pszBoxIP = "";
    EXPECT_EQ(load({{"drtr_mode", "1"}, {"user1_name", "uncounted"}}), everyValue + 1);
    EXPECT_EQ(bvLoadUrlFilterConf("/var/missing"), -1);
    CopyUrlConfToLocal(config);
    EXPECT_TRUE(sameBytes(config, withoutIdentity));
    EXPECT_EQ(bvGetBoxIp(), "");
}

TEST_F(FilterConfig, ChecksANumbersRangeBeforeNarrowingIt) {
    load({{"url_filter_host_port", "70000"},
          {"url_filter_enable", "65536"},
          {"url_cache_expire_time", "4294967396"},
          {"url_cache_size", "0"},
          {"url_rating_timeout", " 120s"},
          {"idle_timeout", "59"},
          {"origin_protocol", "1"},
          {"deny_on_error", "yes"}});
    EXPECT_EQ(config.pBvUrlFilterHostPort, 80);
    EXPECT_EQ(config.pUrlFilterEnable, 1);
    EXPECT_EQ(config.pUrlFilterCacheExpireTime, 3600u);
    EXPECT_EQ(config.pUrlCacheSize, 500u);
    EXPECT_EQ(config.pUrlFilterRatingTimeout, 120);
    EXPECT_EQ(config.pszIdleTime, 1800u);
    EXPECT_EQ(config.pszOriginProtocol.view(), "0");
    EXPECT_EQ(config.pDenyOnError, 0);
}

TEST_F(FilterConfig, TurnsPresetsAndCustomTextsIntoServiceCodes) {
    const struct {
        const char *preset, *custom;
        std::string_view codes;
    } cases[] = {
        {"1", "07", "01030406090b0e1927"},
        {"3", "07", "03090e19"},
        {"4", "07", ""},
        {"6", "07", generalCodes},
        {"5", "5100", "0159"},
        {"5", "5299-15x", "08"},
        {"5", "071", ""},
        {"5", nullptr, generalCodes},
    };
    for (const auto& [preset, custom, codes] : cases) {
        Params params{{"default_category_preset", preset}};
        if (custom) params["default_category_custom"] = custom;
        load(params);
        EXPECT_EQ(config.defaultPolicy.blockedCodes.view(), codes) << preset;
        EXPECT_EQ(config.defaultPolicy.blocksAnything(), !codes.empty());
    }
}

TEST(Categories, TheListOfAllCodesAgreesWithTheMap) {
    CategoryFlags all;
    all.fill(1);
    all[unusedCategory] = 0;
    EXPECT_EQ(toUpper(Convert2BrisvaneCat(all)), gszAllHVCat);
    EXPECT_EQ(UrlFilterCategoryList[categoryOfCode(39)], "Hacking/Proxy Avoidance");
    for (uint32_t code : {0, 2, 99, 100, 255}) EXPECT_EQ(categoryOfCode(code), unusedCategory);
}

TEST_F(FilterConfig, SchedulesAreHalfHoursOfLocalTime) {
    Params params;
    const char* entries[][3] = {{"1", "16", "17"}, {"6", "47", "47"}, {"7", "0", "47"},
                                {"2", "10", "9"},  {"3", "0", "48"},  {"1", "17", "18"}};
    for (int number = 0; const auto& [day, start, end] : entries) {
        params[format("default_schedule_day_%d", number)] = day;
        params[format("default_schedule_time_start_%d", number)] = start;
        params[format("default_schedule_time_end_%d", number++)] = end;
    }
    load(params);
    FilterSchedule expected{};
    expected[8] = 0xE0;
    expected[41] = 0x01;
    EXPECT_EQ(config.defaultPolicy.schedule, expected);

    record.timeCfgParam.timeZone = "+02:00";
    const time_t monday = fake::clock.start - 2 * 3600;
    const auto isOpen = [&](int day, int hour, int minute) {
        fake::clock.set(monday + ((day * 24 + hour) * 60 + minute) * 60);
        return bv_is_now_in_time_setting(expected);
    };
    EXPECT_FALSE(isOpen(0, 7, 59));
    EXPECT_TRUE(isOpen(0, 8, 0));
    EXPECT_TRUE(isOpen(0, 9, 29));
    EXPECT_FALSE(isOpen(0, 9, 30));
    EXPECT_TRUE(isOpen(5, 23, 59));
    EXPECT_FALSE(isOpen(6, 0, 0));
}

TEST_F(FilterConfig, OffersOnlyCompleteEnabledAccounts) {
    Params params;
    const char* accounts[][3] = {{"a long-named parent", "1", "4"},
                                 {"disabled", "0", "0"},
                                 {"bad status", "2", "0"},
                                 {"no custom text", "1", "5"},
                                 {"\"><b>", "1", "2"}};
    for (int number = 0; const auto& [name, status, preset] : accounts) {
        params[format("user%d_name", number)] = name;
        params[format("user%d_status", number)] = status;
        params[format("user%d_catetory_preset", number++)] = preset;
    }
    params.insert({{"user9_name", "typo"}, {"user9_status", "1"}, {"user9_category_preset", "0"}});
    load(params);

    const std::string parent =
        R"(<option value="a long-named parent">a long-named parent</option>)";
    const std::string escaped =
        R"(<option value="&quot;&gt;&lt;b&gt;">&quot;&gt;&lt;b&gt;</option>)";
    EXPECT_EQ(bvGetUserOptions(), parent + escaped);
    EXPECT_EQ(bvGetNRUserOptions(parent.size() + 2), parent);
    EXPECT_EQ(bvGetUserOptions(parent.size() + 1), escaped);
    EXPECT_EQ(config.accounts[1].name.view(), "disabled");
    EXPECT_EQ(config.accounts[4].policy.blockedCodes.view(), "03090e19");
}

TEST_F(FilterConfig, KeepsTheProxyPasswordOutOfSharedMemory) {
    load({{"proxy_username", "router"}, {"proxy_password", "s3cret"}}, "proxy");
    EXPECT_EQ(config.pszProxyUsername.view(), "router");
    EXPECT_FALSE(contains(asText(bytesOf(config)), "s3cret"));
}

TEST_F(FilterConfig, TheBoxAddressAlwaysEndsInOneSlash) {
    load({});
    EXPECT_EQ(bvGetBoxIp(), "192.168.0.1/");
    for (const std::string address : {"10.0.0.1", "192.168.100.100"}) {
        for (const char* ending : {"", "/"}) {
            load({{"box_ip", address + ending}}, "hardwareinfo");
            EXPECT_EQ(bvGetBoxIp(), address + "/");
        }
    }
}

TEST_F(FilterConfig, TheBoxNamesItselfByItsLanInterfaceAndItsFile) {
    EXPECT_EQ(bvGetBoxID(), "001122334455572E");
    shell("ip link set eth1 down && ip link set eth1 name gone");
    EXPECT_EQ(bvGetBoxID(), "");
    shell("ip link set gone name eth1 && ip link set eth1 up");

    EXPECT_EQ(bvGetBoxActionURL(), std::nullopt);
    setParams("summary", {{"box_action_url", std::string(300, 'u')}});
    EXPECT_EQ(bvGetBoxActionURL(), std::string(255, 'u'));
}

}  // namespace
}  // namespace qm7
