// The closing screen of a successful run.
#pragma once

#include <cstdint>
#include <string_view>

// The seconds to wait: `seconds` itself, or 1 to 90 at random for 0.
std::uint8_t ExitTimeout(std::uint8_t seconds);

// Shows the boxed closing screen, waits for a key or the timeout (Esc holds
// it until the next key, left unread), and shrinks it away; ends with a
// black whole-screen window, white text and the normal cursor.
void ExitScreen(std::string_view program_name, std::string_view release_date,
                std::string_view program_version, std::string_view bbs_version,
                std::uint8_t timeout);
