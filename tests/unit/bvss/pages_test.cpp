/*
 * Renders the override, logon, success and virus pages as strings and checks two things. Text from
 * outside must come out escaped, so one hostile text is passed as the arguments and is stored as
 * an account name as well. Each form must also carry the hidden fields, account list and choice of
 * duration that its kind of logon needs.
 */
#include <gmock/gmock.h>

#include "bvss/bvPages.h"
#include "bvss/bvURLFilterConf.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Closes an attribute and a tag, and carries what looks like a placeholder: ${form} has to come
// out unchanged and not be replaced by a form.
constexpr char hostile[] = "\"><evil>${form}";

class Pages : public WithParentalControls {
protected:
    Pages() {
        setParams("url_filtering",
                  {{"user1_name", hostile}, {"user1_status", "1"}, {"user1_catetory_preset", "0"}});
        bvLoadUrlFilterConf(bvConfFile);
    }
};

TEST_F(Pages, ShowOutsideTextAsText) {
    for (const std::string& page : {parentOverridePage(hostile, hostile, hostile),
                                    userOverridePage(hostile, hostile, hostile),
                                    loginPage(hostile, hostile), successPage(hostile, hostile)}) {
        EXPECT_THAT(page,
                    AllOf(Not(HasSubstr("<evil>")), HasSubstr("&quot;&gt;&lt;evil&gt;${form}"),
                          HasSubstr("<base href=\"http://192.168.0.1/\">")));
    }
    EXPECT_THAT(antiVirusPage(hostile), Not(HasSubstr("<evil>")));
}

TEST_F(Pages, PostWhatTheLogonEndpointNeeds) {
    const auto hidden = [](const char* name, const char* value) {
        return HasSubstr(format(R"(<input type="hidden" name="%s" value="%s">)", name, value));
    };
    const auto accounts = HasSubstr(R"(<select name="username" size="1"><option)");
    const auto duration = HasSubstr(R"(<option value="3600" selected>)");
    const auto logout = HasSubstr("'http://192.168.0.1/brisvane/bvLogout.cgi'");

    // The hidden field from tells the three forms apart: superuser, useroverride and user.
    EXPECT_THAT(parentOverridePage("a.test/p", "Games"),
                AllOf(hidden("from", "superuser"), hidden("req_url", "a.test/p"),
                      hidden("category", "Games"), duration, Not(accounts), Not(logout)));
    EXPECT_THAT(userOverridePage("a.test/p", "Games"),
                AllOf(hidden("from", "useroverride"), duration, accounts, logout));
    EXPECT_THAT(loginPage("a.test/p"),
                AllOf(hidden("from", "user"), hidden("req_url", "a.test/p"), accounts,
                      Not(duration), Not(HasSubstr("Login Error"))));
    // The error heading appears only when a message is given.
    EXPECT_THAT(loginPage("", "Wrong."), AllOf(HasSubstr("Login Error"), HasSubstr("Wrong.")));
}

}  // namespace
}  // namespace qm7
