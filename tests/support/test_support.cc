// Test helpers.
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "host/dos_files.h"
#include "host/process.h"
#include "tests/support/test_process.h"

ScopedTempDir::ScopedTempDir() {
  path = HostMakeTempDir("qorvin-test-");
  // The old directory must be noted before the change, as the destructor goes back to it. The
  // current directory belongs to the whole process, so relative paths in every thread are
  // affected.
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // Leaves the directory before removing it, since Windows does not remove a process's current
  // directory. Errors go into `ignored` because a destructor must not throw.
  std::filesystem::current_path(previous, ignored);
  // Tests may leave read-only directories behind: open them up first.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();  // a write that fails may show only here
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file sets the fail bit on `bytes`, but str() still gives the empty string that is
  // wanted.
  bytes << in.rdbuf();
  return bytes.str();
}

bool PathExists(const std::string& path) {
  std::error_code error;
  // Looks at the link itself, so a symbolic link whose target is gone still counts as present. An
  // error counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // The iterator promises no order, so the names are sorted to give tests a fixed text to compare.
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

testing::AssertionResult HasText(std::string_view text, std::string_view part) {
  bool held = text.find(part) != std::string_view::npos;
  testing::AssertionResult result = held ? testing::AssertionSuccess()
                                         : testing::AssertionFailure();
  return result << "\"" << part << "\" " << (held ? "is in" : "is not in") << " \"" << text << "\"";
}

// Gives -1 when the step returns without ending the program; exceptions other than ProgramEnded
// pass through to the test.
int ExitCodeOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramEnded& end) {
    return end.exit_code;
  }
  return -1;
}

BoardRecord BoardRecordOf(const FixtureBoard& board, FixtureFill fill) {
  BoardRecord record;
  std::string image = BoardImage(board, fill);
  // Copies only as many bytes as one record holds from the start of the image, which must be at
  // least that long.
  std::memcpy(record.bytes, image.data(), sizeof record.bytes);
  return record;
}

std::uint16_t CreateWithBytes(std::string_view path, const std::string& bytes) {
  DosHandle handle = kNoHandle;
  if (std::uint16_t status = DosCreate(path, &handle)) return status;
  std::size_t written = 0;
  if (std::uint16_t status = DosWrite(handle, bytes.data(), bytes.size(), &written)) {
    // After a failed write the handle is discarded, not closed, and the caller gets the status of
    // the write.
    DosDiscard(handle);
    return status;
  }
  return DosClose(handle);
}
