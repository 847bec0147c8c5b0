// The setup wizard.
#include "webs/pages/wizard/wizard.h"
#include "page_fixture.h"
#include "webs/pages/wizard/wizard_wan.h"

namespace qm7 {
namespace {

class Wizard : public WithPages {
protected:
    static void step(std::string_view form, std::string_view pairs, std::string_view next) {
        EXPECT_THAT(post(form, pairs), leadsTo(next)) << form;
    }

    void finish() {
        post("wizard7.cgi", "");
        record = savedRecord();
    }
};

TEST_F(Wizard, OnlyTheLastStepChangesTheRouter) {
    const RomeCfgParam before = record;
    step("wizard.cgi", "", "wizard1.htm");
    step("wizard1.cgi", "pwd1=new&pwd2=new", "wizard2.htm");
    step("wizard2.cgi", "zone_index=9&time_zone=037%2B08:00", "wizard4_w.htm");
    step("wizard4_w.cgi", accountForm, "wizard5.htm");
    step("wizard5.cgi", "ssid=Home&channel=11", "wizard6.htm");
    step("wizard6.cgi", "apply=1&en_type=2&wpapsk1=open+sesame", "wizard7.htm");
    EXPECT_TRUE(sameBytes(record, before));
    EXPECT_EQ(cfg.zone_index, before.timeCfgParam.timeZoneIndex);
    EXPECT_THAT(get("wizard4_w.htm", userLogin),
                AllOf(HasSubstr("\"apn\""), Not(HasSubstr("\"secret\""))));

    finish();
    EXPECT_EQ(record.mgmtCfgParam[adminRow].password, "new");
    EXPECT_EQ(record.timeCfgParam.timeZoneIndex, 37U);
    EXPECT_EQ(readFile("/var/TZ"), "std-08:00\n");
    EXPECT_EQ(record.pppCfgParam.password, "secret");
    EXPECT_EQ(std::tuple(wlan.ssid.str(), wlan.channel, wlan.auto_channel, wlan.authType,
                         wlan.passphrase.str()),
              std::tuple("Home", 11, 0, AUTH_WPA_PSK, "open sesame"));
    EXPECT_FALSE(restartWasOrdered());
}

TEST_F(Wizard, TheClosingPageSaysWhetherToLogInWithANewPassword) {
    const std::pair<const char*, const char*> runs[] = {
        {"", "same"}, {"pwd1=new&pwd2=new", "new"}, {"pwd1=new&pwd2=new", "same"}};
    for (const auto& [answer, login] : runs) {
        step("wizard.cgi", "", "wizard1.htm");
        step("wizard1.cgi", answer, "wizard2.htm");
        EXPECT_THAT(post("wizard7.cgi", ""), HasSubstr(concat("data-login=\"", login, "\"")))
            << answer;
    }
}

TEST_F(Wizard, StepsThatAreSkippedKeepTodaysSettings) {
    get("wizard5.htm");
    accept("h_wwan.cgi", accountForm);
    EXPECT_THAT(get("wizard4_w.htm"), HasSubstr("\"apn\""));
    accept("h_wwan.cgi", accountForm + "&name=later");
    const RomeCfgParam before = savedRecord();

    finish();
    EXPECT_TRUE(sameBytes(record, before));
}

TEST_F(Wizard, StartingAgainDiscardsEarlierAnswers) {
    step("wizard5.cgi", "ssid=Abandoned", "wizard6.htm");
    step("wizard.cgi", "", "wizard1.htm");
    finish();
    EXPECT_EQ(wlan.ssid, "QM7");
}

TEST_F(Wizard, ARefusedAnswerIsExplainedAndForgotten) {
    const RomeCfgParam before = record;
    const std::tuple<std::string, const char*, Msg> answers[] = {
        {"wizard1", "pwd1=1234567890123456", Msg::PasswordTooLong},
        {"wizard2", "time_zone=037", Msg::InvalidChoice},
        {"wizard2", "time_zone=037%2B8", Msg::InvalidChoice},
        {"wizard4_w", "name=a%0Ab", Msg::InvalidDialAccount},
        {"wizard5", "ssid=a%0Ab&channel=1", Msg::InvalidSsid},
        {"wizard6", "apply=1&en_type=2&wpapsk1=short", Msg::InvalidPassphrase},
        {"wizard6", "apply=1&en_type=1&wep_key_len=3", Msg::InvalidChoice},
    };
    for (const auto& [page, pairs, reason] : answers) {
        const std::string shown = bodyOf(get(page + ".htm"));
        step(page + ".cgi", pairs, "wizard_m.htm");
        EXPECT_THAT(get("wizard_m.htm"), AllOf(says(reason), HasSubstr(page + ".htm")));
        EXPECT_TRUE(bodyOf(get(page + ".htm")) == shown) << page;
    }
    step("wizard6.cgi", "apply=-1&en_type=2&wpapsk1=short", "wizard6.htm");
    post("wizard7.cgi", "");
    EXPECT_TRUE(sameBytes(record, before));
}

TEST_F(Wizard, WepReplacesWpaAndItsKeyIsNeverShown) {
    acceptAndRestart("h_wireless.cgi", wirelessForm + "&sec_type=2&wpapsk1=12345678");
    step("wizard6.cgi", "apply=-1&en_type=1&wep_key_len=2", "wizard6.htm");
    EXPECT_THAT(get("wizard6.htm"), HasSubstr(R"(name="key1" maxlength="13" size="18" value="">)"));

    const std::string wep = "apply=1&en_type=1&wep_key_len=2&key1=";
    step("wizard6.cgi", wep + "thirteen+char", "wizard7.htm");
    EXPECT_THAT(get("wizard6.htm"), Not(HasSubstr("thirteen")));
    step("wizard6.cgi", concat(wep, DisplayPassword.substr(0, 13)), "wizard7.htm");
    finish();
    EXPECT_EQ(asText(wlan.key128[0]), "thirteen char");
    EXPECT_EQ(std::tuple(wlan.wep_type, wlan.authType, wlan.wep_key_len, wlan.wep_key_type),
              std::tuple(1, AUTH_OPEN, WEP_KEY_128, 1));
}

TEST_F(Wizard, AFailedSaveIsReportedAndChangesNothing) {
    step("wizard1.cgi", "pwd1=new", "wizard2.htm");
    const RomeCfgParam before = record;
    breakFlash();
    step("wizard7.cgi", "", "wizard_m.htm");
    EXPECT_THAT(get("wizard_m.htm"), says(Msg::SaveFailedFlashEmpty));
    EXPECT_TRUE(sameBytes(record, before));
    EXPECT_EQ(cfg.account[adminRow].password, "");
}

TEST_F(Wizard, TheWiredStepLeadsToThePageOfItsType) {
    step("wizard3.cgi", "ConnType=5", "wizard4_d.htm");
    EXPECT_EQ(post("wizard3.cgi", "ConnType=8"), "");

    wizardTmp.pptp_name = "tunnel";
    save_wired_wan();
    finish();
    EXPECT_EQ(record.ifCfgParam[wanRow].connType, CONNTYPE_PPTP);
    EXPECT_EQ(record.pptpCfgParam.username, "tunnel");
}

}  // namespace
}  // namespace qm7
