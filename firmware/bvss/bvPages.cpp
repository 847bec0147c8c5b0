#include "bvss/bvPages.h"

#include <algorithm>
#include <initializer_list>

#include "base/encode.h"
#include "base/strings.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvPageAssets.h"
#include "bvss/bvService.h"
#include "bvss/bvURLFilterConf.h"

namespace qm7 {
namespace {

// ---- Templates. A slot is written ${name}. ----

// A picture that the browser will not fetch is taken out, so that it leaves no hole.
constexpr std::string_view frame = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">
<html lang="en">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>BVSS Parental Controls ${title}</title>
<base href="http://${box}">
<script src="md5.js"></script>
<script src="logon.js"></script>
${noCache}<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="qvtr.css">
${assets}
<script>addEventListener("error", ({target}) => target.tagName == "IMG" && target.remove(), true);</script>
</head>
<body>
<div class="sheet">
<header><img src="banner.gif" alt=""><div><b>Kestrin QM7</b> Parental Controls</div></header>
<main>
${content}</main>
<aside>
<h2><img src="icon_router.gif" alt="">My Router</h2>
<p>To change these settings, ${which}log on to the <a href="http://${box}" target="_blank">router's Web console</a> (use the router's Web console user name and password) and click the Parental Controls button.</p>
${logout}</aside>
</div>
</body>
</html>
)";

constexpr std::string_view logoutButton =
    R"(<input type="button" name="LogoutButton" value="Logout" onclick="Javascript: window.location = 'http://${box}brisvane/bvLogout.cgi';">
)";

constexpr std::string_view problemRow =
    R"(<p class="problem" role="alert"><img src="error.gif" alt="">${problem}</p>
)";

constexpr std::string_view blocked = R"(<h1 class="redtitle">Web page blocked.</h1>
<div class="reason">
<p><img src="error.gif" alt="">Brisvane Security Services Parental Controls has determined that you do not have sufficient privileges to access this site. The URL you requested was: <b>http://${url}</b></p>
<p>This site may contain content from the following blocked category: <span><b>${category}</b>.</span></p>
<p class="note">If you believe that this site has been incorrectly categorized, please <a href="${report}" target="_blank">click here</a> to report this for future consideration.  Brisvane Security Services has logged this access attempt.</p>
</div>
${problem}${form})";

constexpr std::string_view overrideFields =
    R"(<input type="hidden" name="category" value="${category}">
<label>Override time: <select name="valid_time" size="1">
<option value="43200">12 hours</option>
<option value="21600">6 hours</option>
<option value="7200">2 hours</option>
<option value="3600" selected>1 hour</option>
<option value="1800">30 mins</option>
<option value="900">15 mins</option>
<option value="300">5 mins</option>
</select></label>
)";

constexpr std::string_view userField =
    R"(<label>User name: <select name="username" size="1">${users}</select></label>
)";

constexpr std::string_view form =
    R"html(<form method="post" action="brisvane/bvLogon.cgi" enctype="application/x-www-form-urlencoded" name="myForm" onSubmit="md5_user();">
<h2>${heading}</h2>
<p>${advice}</p>
${user}<label>Password: <input type="password" name="passwd" size="10"></label>
<input type="hidden" name="req_url" value="${url}">
<input type="hidden" name="from" value="${from}">
${more}<input type="submit" name="submit" value="${button}">
</form>
)html";

constexpr std::string_view login = R"(<h1>Parental Controls Login ${suffix}</h1>
${problem}${form}<p class="note"><b>Note:</b> To log off, click the Brisvane icon <img src="install_bvss.gif" width="94" height="42" align="middle" alt=""> in your browser toolbar or locate the Brisvane Security Services link in your Windows Start menu, and then click the Parental Controls tab to find the Logout button.</p>
)";

constexpr std::string_view success = R"(<h1>Parental Controls ${word} Success</h1>
<p class="success"><img src="littlei.gif" alt="">${message}</p>
)";

// The browser's own address is escaped on its way into the tag: a quote may stand in a URL.
constexpr std::string_view antiVirus = R"html(<html>
<head>
${noCache}<script>
document.write("<meta http-equiv='Refresh'  content='0;                 URL=" + String(window.location).replace(/&/g, "&amp;").replace(/'/g, "&#39;") + "'>");
</script>
<script>
try {
    open("${dashboard}${placeholder}", "popup", "width=800, height=550,  left=0, top=0, location=0, scrollbars=yes, toolbar=no,  resizable=yes, menubar=no").focus();
} catch (blocked) {
    alert("Popup blocking software has prevented display of the Brisvane Security Services dashboard. Open an Internet Explorer window and enter the following URL in the Address box: ${dashboard}.");
}
</script>
</head>
</html>
)html";

// ---- Filling them ----

struct Slot {
    std::string_view name, markup;
};

// One pass over the template, so that nothing in a value is ever taken for a slot. A slot without
// a value stays empty.
std::string fill(std::string_view text, std::initializer_list<Slot> slots) {
    constexpr std::string_view opener = "${";
    std::string page;
    for (size_t start; (start = text.find(opener)) != text.npos;) {
        page += text.substr(0, start);
        text.remove_prefix(start + opener.size());
        const std::string_view name = text.substr(0, text.find('}'));
        const auto slot = std::ranges::find(slots, name, &Slot::name);
        if (slot != slots.end()) page += slot->markup;
        text.remove_prefix(name.size() + 1);
    }
    return page += text;
}

std::string framed(std::string_view title, std::string_view content, std::string_view which = {},
                   std::string_view logout = {}) {
    return fill(frame, {{"title", htmlEscape(title)},
                        {"box", htmlEscape(bvGetBoxIp())},
                        {"noCache", noCacheTags},
                        {"assets", pageAssets},
                        {"content", content},
                        {"which", which},
                        {"logout", logout}});
}

std::string problemMarkup(std::string_view problem) {
    return problem.empty() ? "" : fill(problemRow, {{"problem", htmlEscape(problem)}});
}

// What sets the two block pages apart.
struct Override {
    std::string_view from, advice;
    std::string user, logout;
};

std::string blockPage(const Override& by, std::string_view url, std::string_view category,
                      std::string_view problem) {
    const std::string urlMarkup = htmlEscape(url), categoryMarkup = htmlEscape(category);
    const std::string overrideForm =
        fill(form, {{"heading", "PARENTAL OVERRIDE"},
                    {"advice", by.advice},
                    {"user", by.user},
                    {"url", urlMarkup},
                    {"from", by.from},
                    {"more", fill(overrideFields, {{"category", categoryMarkup}})},
                    {"button", "Override"}});
    const std::string content = fill(blocked, {{"url", urlMarkup},
                                               {"category", categoryMarkup},
                                               {"report", ratingReportUrl},
                                               {"problem", problemMarkup(problem)},
                                               {"form", overrideForm}});
    return framed("Block & Override", content, {}, by.logout);
}

}  // namespace

std::string parentOverridePage(std::string_view url, std::string_view category,
                               std::string_view problem) {
    const Override byParent{"superuser",
                            "Enter parental override password to override the blockage"};
    return blockPage(byParent, url, category, problem);
}

std::string userOverridePage(std::string_view url, std::string_view category,
                             std::string_view problem) {
    const Override byAccount{
        "useroverride",
        "Specify name and password of a full access account to override the blockage",
        fill(userField, {{"users", bvGetNRUserOptions()}}),
        fill(logoutButton, {{"box", scriptEscape(bvGetBoxIp())}})};
    return blockPage(byAccount, url, category, problem);
}

std::string loginPage(std::string_view url, std::string_view problem) {
    const std::string loginForm =
        fill(form, {{"heading", "Parental Controls Activated."},
                    {"advice", "Log on with your name and password to access the Internet."},
                    {"user", fill(userField, {{"users", bvGetUserOptions()}})},
                    {"url", htmlEscape(url)},
                    {"from", "user"},
                    {"button", "Login"}});
    const std::string content = fill(login, {{"suffix", problem.empty() ? "" : "Error"},
                                             {"problem", problemMarkup(problem)},
                                             {"form", loginForm}});
    return framed("Login", content, "Parental Controls login settings, ");
}

std::string successPage(std::string_view word, std::string_view message) {
    return framed(word,
                  fill(success, {{"word", htmlEscape(word)}, {"message", htmlEscape(message)}}));
}

std::string antiVirusPage(std::string_view dashboardUrl) {
    return fill(antiVirus, {{"noCache", noCacheTags},
                            {"dashboard", scriptEscape(dashboardUrl)},
                            {"placeholder", boxIdentityPlaceholder}});
}

}  // namespace qm7
