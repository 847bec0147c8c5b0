// Where the security service lives. A deployment puts its own names here.
#pragma once

#include <array>
#include <string_view>

namespace qm7 {

// Defaults of url_filter_host and subscription_id.
inline constexpr std::string_view defaultRatingHost = "rating.brisvane.example";
inline constexpr std::string_view defaultSubscriptionId = "QM7";
// The default of url_avserver, and the page that takes complaints about a rating.
inline constexpr std::string_view defaultDashboardUrl = "http://dashboard.brisvane.example/status";
inline constexpr std::string_view ratingReportUrl = "http://support.brisvane.example/rating";
// Where the agents send their users when bv.conf names no box_action_url.
inline constexpr std::string_view dashboardRedirectUrl =
    "http://dashboard.brisvane.example/dashboard/redirect.aspx";

// The service and its partners: a PC must reach them whatever its policy blocks.
inline constexpr std::array<std::string_view, 11> serviceHosts = {
    "brisvane.example",           "www.brisvane.example",     defaultRatingHost,
    "dashboard.brisvane.example", "account.brisvane.example", "update.brisvane.example",
    "download.brisvane.example",  "scan.brisvane.example",    "support.brisvane.example",
    "www.kestrin.example",        "support.kestrin.example",
};

}  // namespace qm7
