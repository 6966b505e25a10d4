// Reading a whole host file for a dump: read access only, no lock, and a
// FIFO or device in the file's place refused rather than waited on.
#pragma once

#include <string>

// True with the file's bytes; false with a short reason ("No such file or
// directory", "not a regular file").
bool ReadHostFile(const std::string& path, std::string* bytes, std::string* error);

// The path made absolute against the current directory (not resolved
// further: links and case stay as they are).
std::string AbsoluteHostPath(const std::string& path);
