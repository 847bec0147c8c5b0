// The URL-rating service that the parental controls ask.
#pragma once

#include <string_view>

#include "sites.h"

namespace qm7::sim {

inline constexpr std::string_view ratingHost = "rating.example.test";

// Rates adult.example.test as pornography and games.example.test as games; other sites have no
// category. After a request for /silence it takes questions without answering, until one for
// /speak.
Response answerRating(std::string_view path);

}  // namespace qm7::sim
