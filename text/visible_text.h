// Host texts (paths, names from a directory, an argument) made safe for a
// line on a terminal: whatever bytes they hold, the line stays one line and
// no byte reaches the terminal as a control.
#pragma once

#include <cstddef>
#include <string_view>

// Appends `bytes` to the zero-terminated text `out` of `*used` characters:
// valid UTF-8 as it is (with utf8; else each of its bytes above 127 as
// \xNN, for a terminal of 8-bit characters may take one for a control),
// control characters in caret form (^J for a line feed, ^[ for ESC, ^? for
// DEL), C1 controls as \u0080 to \u009F, the bidirectional overrides and
// isolates (which reorder a line) as \u202A to \u202E and \u2066 to
// \u2069, and every byte that is no part of a valid sequence as \xNN. What
// does not fit in `capacity` (zero included) is left out whole, never half
// an escape or half a character. Returns false when something was left out.
bool AppendVisible(std::string_view bytes, char* out, std::size_t capacity, std::size_t* used,
                   bool utf8 = true);
