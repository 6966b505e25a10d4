// The six-row banner at the top of the screen.
#pragma once

#include <string_view>

// Draws the banner on rows 1 to 6, blacks row 7, leaves row 25 as the
// current window in white on black, and holds it for one second.
void HeaderBanner(std::string_view title, std::string_view program_name,
                  std::string_view bbs_version, std::string_view release_date,
                  std::string_view program_version);
