// The pages that a PC's browser is shown in place of a web site, by wardproxy and by the logon
// endpoints of webs. Every argument is plain text and is escaped here.
#pragma once

#include <string>
#include <string_view>

namespace qm7 {

// `url` is what the browser asked for, without "http://"; the form posts it back as req_url. A
// `problem` is shown above the form.

// A site is blocked, and the parent's password opens it.
std::string parentOverridePage(std::string_view url, std::string_view category,
                               std::string_view problem = {});
// A site is blocked for the account in use, and another account's password may open it.
std::string userOverridePage(std::string_view url, std::string_view category,
                             std::string_view problem = {});
// Nobody is logged on. With a problem, the heading says "Error".
std::string loginPage(std::string_view url, std::string_view problem = {});

// `word` is "Login" or "Logout".
std::string successPage(std::string_view word, std::string_view message);

// Opens the dashboard in a window of its own and asks for the same site again. The window's address
// ends in the placeholder, by which the proxy knows that request.
std::string antiVirusPage(std::string_view dashboardUrl);
inline constexpr std::string_view boxIdentityPlaceholder = "?_____________________________________";
static_assert(boxIdentityPlaceholder.size() == 38);

// For the head of any page that stands in for another.
inline constexpr std::string_view noCacheTags =
    R"(<meta http-equiv="Cache-Control" content="no-cache">
<meta http-equiv="Pragma" content="no-cache">
<meta http-equiv="Expires" content="0">
)";

}  // namespace qm7
