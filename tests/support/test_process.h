// For tests only: a fresh temporary directory, and a built
// program run as a script would run it (standard input empty, standard
// output and error caught, in a given directory).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new, empty directory under the system's place for temporary files.
// Throws std::runtime_error when none can be made.
std::string HostMakeTempDir(const char* prefix);

struct HostProgramRun {
  std::string out;        // standard output, each line ending in \n
  std::string out_bytes;  // standard output as written (CRLF on Windows)
  std::string err;        // standard error, each line ending in \n
  int exit_code = -1;  // -1 when it did not exit by itself
};

// Whether a run can be limited in the size of the files it writes.
bool HostCanLimitFileSize();

// Runs `binary` with `args` in `dir`; `file_size_limit`, when not 0, is the
// largest file the program may write.
HostProgramRun HostRunProgram(const std::string& binary, const std::string& dir,
                              const std::vector<std::string>& args,
                              std::uint64_t file_size_limit = 0);

// A file at `name` that no process may open for writing while this lives:
// on POSIX a link to the running test program (which even root may not
// write), on Windows a file held open without write sharing.
struct HeldFile {
  void* handle = nullptr;
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();
};
void HoldAgainstWriters(const std::string& name, HeldFile& held);
