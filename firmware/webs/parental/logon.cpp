// The logon and logout endpoints: browsers get pages, the dashboard gets a word.
#include "base/encode.h"
#include "base/strings.h"
#include "bvss/bvPages.h"
#include "webs/http/decode.h"
#include "webs/parental/endpoint.h"
#include "webs/parental/filter_file.h"
#include "webs/parental/session.h"

namespace qm7 {
namespace {

// The values of the field "from", by which a caller says who it is.
constexpr std::string_view loginForm = "user";
constexpr std::string_view parentOverrideForm = "superuser";
constexpr std::string_view userOverrideForm = "useroverride";
constexpr std::string_view dashboardLogout = "dashboard";
constexpr std::string_view dashboardParent = "dashboard_perrouter";
constexpr std::string_view dashboardUser = "dashboard_peruser";

bool isDashboard(std::string_view from) {
    return from == dashboardLogout || from == dashboardParent || from == dashboardUser;
}

// Nothing for an unknown caller.
std::optional<LogonResult> verify(std::string_view from, const Credentials& posted, Ipv4 client) {
    if (from == parentOverrideForm || from == dashboardParent) {
        return bvVerifySuperuserPassword(posted, client);
    }
    if (from == userOverrideForm || from == dashboardUser) {
        return bvVerifyUserPassword(posted, LogonKind::Timed, client);
    }
    if (from == loginForm) return bvVerifyUserPassword(posted, LogonKind::Ordinary, client);
    return std::nullopt;
}

std::string plainPage(std::string_view head, std::string_view body) {
    return concat("<html>\n<head>\n", noCacheTags, head, "\n</head>\n<body>", body,
                  "</body>\n</html>\n");
}

std::string bvShowLogonPage(std::string_view url, std::string_view from) {
    if (isDashboard(from)) return "OK";
    if (url.empty()) {
        return successPage("Login", "Logon successful. You can now access the Internet.");
    }
    return plainPage(
        concat(R"(<meta http-equiv="Refresh" content="0;URL=http://)", htmlEscape(url), R"(">)"),
        "");
}

std::string bvShowPasswordErrorPage(std::string_view url, std::string_view from,
                                    std::string_view category) {
    if (from == loginForm) {
        return loginPage(url,
                         "The password for the selected user is incorrect.  "
                         "Click the Login button and try again.");
    }
    if (from == parentOverrideForm) {
        return parentOverridePage(
            url, category, "The password is incorrect.  Click the Override button and try again.");
    }
    if (from == userOverrideForm) {
        return userOverridePage(url, category,
                                "The password for the selected user is incorrect.  "
                                "Click the Override button and try again.");
    }
    return "PASSERROR";
}

std::string bvShowErrorPage(LogonResult failure, std::string_view from) {
    const int code = static_cast<int>(failure);
    if (isDashboard(from)) return format("ERROR=%d", code);
    return plainPage("<title>Logout Error</title>", format("Internal Error: %d", code));
}

std::string bvShowLogoutPage(std::string_view from) {
    if (from == dashboardLogout) return "OK";
    // Where everybody needs an account, the next person can log on at once.
    if (leadingNumber(FilterFile().text("per_user_setting")) == 1) return loginPage("");
    return successPage("Logout", "You have logged out successfully.");
}

}  // namespace

EndpointReply bvLogonCgi(const EndpointCall& call) {
    const auto field = [&](std::string_view key) { return call.value(key).value_or(""); };
    const std::string_view from = field("from");
    const Credentials posted{field("username"), field("passwd"), field("valid_time")};
    // Only shown or followed: a text that does not decode is left out, never shown cut.
    const std::string url = strdecode(field("req_url")).value_or("");
    const std::string category = strdecode(field("category")).value_or("");

    const auto result = verify(from, posted, call.peer);
    if (!result) return "";
    if (result == LogonResult::Done) return bvShowLogonPage(url, from);
    if (result == LogonResult::WrongPassword) return bvShowPasswordErrorPage(url, from, category);
    return bvShowErrorPage(*result, from);
}

EndpointReply bvLogoutCgi(const EndpointCall& call) {
    const std::string_view from = call.value("from").value_or("");
    const LogonResult result = bvLogout(call.peer);
    return result == LogonResult::Done ? bvShowLogoutPage(from) : bvShowErrorPage(result, from);
}

}  // namespace qm7
