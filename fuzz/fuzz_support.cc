// The scratch directory and the program-state reset of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "host/process.h"
#include "run/program_state.h"

namespace {

std::string MakeDir() {
  struct stat st;
  // The memory-backed directory is taken just when it exists and can be written to; otherwise the
  // system's temporary directory serves.
  std::string base = stat("/dev/shm", &st) == 0 && access("/dev/shm", W_OK) == 0
                         ? "/dev/shm"
                         : std::filesystem::temp_directory_path().string();
  std::string dir = base + "/qorvin-fuzz-XXXXXX";
  // mkdtemp replaces the six X characters in place, so from here on dir holds the real name.
  if (mkdtemp(dir.data()) == nullptr) FuzzFail("cannot make the scratch directory", dir);
  if (chdir(dir.c_str()) != 0) FuzzFail("cannot enter the scratch directory", dir);
  // The exit handler is a lambda without captures, so the name it removes needs static storage. A
  // failed check ends in abort, which runs no exit handlers, and the directory then stays behind.
  static std::string made = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return dir;
}

}  // namespace

const std::string& FuzzDir() {
  static const std::string dir = MakeDir();
  return dir;
}

std::string FuzzPath(std::string_view name) { return FuzzDir() + "/" + std::string(name); }

void WriteFuzzFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  std::string path = FuzzPath(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // An empty input skips fwrite, as data need not point anywhere then. fclose is checked too,
  // because buffered bytes may fail to reach the file until it closes.
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
      std::fclose(file) != 0)
    FuzzFail("cannot write a scratch file", path);
}

std::string ReadFuzzFile(std::string_view name) {
  std::string path = FuzzPath(name);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A missing file gives the same result as an empty one; FuzzDirListing can tell them apart.
  if (file == nullptr) return "";
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

void RemoveFuzzFile(std::string_view name) { unlink(FuzzPath(name).c_str()); }

std::string FuzzDirListing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzDir()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so sorting keeps the listing comparable.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

int RunProgramStep(const std::function<void()>& step) {
  FuzzDir();
  // The reset comes before the step and not after it, so that the caller can still read
  // StepMessages once the step is over.
  ResetProgramForSteps();
  // ProgramEnded is the one exception turned into a result; another kind passes through to the
  // caller.
  try {
    step();
  } catch (const ProgramEnded& end) {
    return end.exit_code;
  }
  return -1;
}

// This refers to the host's own text, so read or copy it before the next RunProgramStep.
const std::string& StepMessages() { return TheHost.memory.messages; }

void FuzzFail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n%s\n", what, detail.c_str());
  std::abort();
}
