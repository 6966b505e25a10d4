// What qorvin and qorvin-inspect ask of the host beyond the DOS file
// services: reading a file without locking or waiting on it, absolute
// paths, and (POSIX) the locale's character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/dos_files.h"

// Room for any host path DosResolvePath gives back.
constexpr std::size_t kHostPathCapacity = 8192;

// A file open for reading: a regular file only, so that a FIFO or device in
// its place is refused rather than waited on.
struct HostReadFile {
  std::intptr_t handle = -1;
  std::uint64_t size = 0;  // when it was opened
};

// True with the file open; false with a short reason ("No such file or
// directory", "not a regular file", a symbolic link the DOS layer would
// not follow either).
bool HostOpenForReading(const std::string& path, HostReadFile* file, std::string* error);

// What a DOS create of `dos_path` would find, from one lookup as the
// create makes it: the host path, DosCheckCreate's status (its reason in
// `reason`), and the file it would replace, open for reading when it is
// there and readable (else `error` says why).
struct HostCreateForecast {
  std::string host_path;
  std::uint16_t status = 0;
  std::string reason;
  bool present = false;
  HostReadFile file;
  std::string error;
};
void HostForecastCreate(std::string_view dos_path, DosCharset charset,
                        HostCreateForecast* forecast);
// Reads up to `count` bytes at `offset`; fewer only at the end of the file.
bool HostReadAt(const HostReadFile& file, std::uint64_t offset, void* buffer, std::size_t count,
                std::size_t* delivered, std::string* error);
void HostCloseRead(HostReadFile* file);
// One read of the host, of up to `count` bytes at `offset`: none at the
// end of the file.
bool HostReadOnceAt(const HostReadFile& file, std::uint64_t offset, void* buffer, std::size_t count,
                    std::size_t* delivered, std::string* error);

// The path made absolute against the current directory (not resolved
// further: links and case stay as they are).
std::string HostAbsolutePath(std::string_view path);

// Whether every user may write in the directory (POSIX's o+w, sticky or
// not); false where the host cannot tell, or keeps its rights in ACLs
// (Windows).
bool HostDirIsWorldWritable(const std::string& path);
// The absolute path of the running program, empty when the host cannot
// tell.
std::string HostProgramPath();

// POSIX: true when the user's locale (LC_ALL, LC_CTYPE, LANG) writes UTF-8.
// What the programs write asks HostTextTakesUnicode (host_text.h).
bool HostLocaleIsUtf8();
