// Host texts as each platform has them: a DOS path text made
// host text, where the last name of a host path begins, and text written
// to standard output and error so that a console shows every character.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "host/dos_files.h"

// The DOS text as host text, made in `out` and given as `host_text`: on
// POSIX the bytes as they are, on Windows UTF-8 (code page 437 turned into
// it). False when it does not fit.
bool DosTextToHost(std::string_view text, DosCharset charset, char* out, std::size_t capacity,
                   std::string_view* host_text);

// The offset in `path` at which its last name begins: just after its last
// separator ('/' on POSIX; '\' or '/' on Windows, or the colon of a drive
// letter, as in C:FOLDER.FD), else 0.
std::size_t HostNameStart(std::string_view path);

inline std::string_view HostFileName(std::string_view path) {
  return path.substr(HostNameStart(path));
}

// Whether text for `stream` (stdout or stderr) may hold any character, or
// only ASCII, with everything else shown as an escape: on POSIX as the
// locale's character set says; on Windows always, for a console is written
// in its own Unicode, a file takes UTF-8 and a pipe a code page's
// characters or UTF-8 (HostWriteText).
bool HostTextTakesUnicode(std::FILE* stream);
// Writes UTF-8 text to `stream`: on a Windows console through the console's
// Unicode call, so that every character the console has a glyph for is
// shown whatever its code page; on Windows to a pipe, when the program has
// a console, in that console's output code page, as the console programs
// at the pipe's other end (more, find) read it; anywhere else as the bytes
// they are. False when the write fails (errno says why where the system
// has a number).
bool HostWriteText(std::FILE* stream, std::string_view utf8);
// The same for text that a program reads as UTF-8 whatever the console
// (JSON): on a console as above, anywhere else the bytes as they are.
bool HostWriteUtf8(std::FILE* stream, std::string_view utf8);
