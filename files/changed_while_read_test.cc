// STATUS.DAT and SETUP.FD, read whole, changed by another program while
// they are read: read again from the start until they settle, or refused
// as the board list is.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "failure/run_failure.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "tests/support/test_support.h"

namespace {

// The other program: at each check for a change of the file it watches,
// it writes the next of its versions in place, with a modification time
// of its own, until it has none left (or forever, cycling).
struct Rewriter {
  std::string path, watched;
  std::vector<std::string> versions;
  bool forever = false;
  int writes = 0;
  std::vector<unsigned> pauses;
};
Rewriter rewriter;

void RewriteAtCheck(const char* host_path) {
  Rewriter& w = rewriter;
  if (!std::string_view(host_path).ends_with(w.watched)) return;
  if (!w.forever && static_cast<std::size_t>(w.writes) >= w.versions.size()) return;
  WriteFileBytes(w.path, w.versions[static_cast<std::size_t>(w.writes) % w.versions.size()]);
  ++w.writes;
  std::filesystem::last_write_time(w.path, std::filesystem::file_time_type() +
                                               std::chrono::hours(24 * 365 * 40) +
                                               std::chrono::seconds(w.writes));
}

void CountPause(unsigned milliseconds) { rewriter.pauses.push_back(milliseconds); }

std::string Filled(std::size_t size, char fill) { return std::string(size, fill); }

struct ReaderCase {
  const char* name;
  const char* file;
  std::size_t size;
  std::string first;  // "short": one byte shorter than a record, else whole
  bool forever;
  int writes_wanted;    // the versions written before it settles
  std::string message;  // the failure's line; empty when it settles
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ChangedWhileReadTest : public CleanSlateTestWithParam<ReaderCase> {};

// Reads the case's file with its own reader; the byte at offset 100 of
// the record read, or -1 after a failure.
int ReadTheFile(const ReaderCase& c) {
  if (std::string_view(c.file) == "STATUS.DAT") {
    SystemStatusRecord record{};
    int end = ExitCodeOf([&] { ReadSystemStatus(".", record); });
    return end == -1 ? record.bytes[100] : -1;
  }
  ConverterSettings settings;
  settings.FolderPath.assign(".");
  int end = ExitCodeOf([&] { ReadMailerSetup(settings); });
  // The first origin line holds the version's fill byte.
  return end == -1 ? static_cast<unsigned char>(settings.Origins[1][0]) : -1;
}

TEST_P(ChangedWhileReadTest, ReadsTheSettledFileOrRefusesOneThatKeepsChanging) {
  const ReaderCase& c = GetParam();
  rewriter = Rewriter();
  rewriter.path = c.file;
  rewriter.watched = c.file;
  rewriter.forever = c.forever;
  for (char v : std::string("bc")) rewriter.versions.push_back(Filled(c.size, v));
  rewriter.versions.resize(c.forever ? 2 : static_cast<std::size_t>(c.writes_wanted));
  WriteFileBytes(c.file, c.first == "short" ? Filled(c.size - 1, 'a') : Filled(c.size, 'a'));
  TheHost.faults.before_change_check = RewriteAtCheck;
  TheHost.faults.reread_pause = CountPause;

  int byte = ReadTheFile(c);

  std::size_t rereads = c.forever ? 3 : static_cast<std::size_t>(c.writes_wanted);
  EXPECT_EQ(rewriter.pauses, std::vector<unsigned>(rereads, 200u));
  if (!c.message.empty()) {
    EXPECT_EQ(byte, -1);
    EXPECT_EQ(TheHost.memory.messages, c.message + "\n");
    EXPECT_EQ(TheFailure.noted.reason.view(), "changed while it was read");
    return;
  }
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(byte, c.writes_wanted == 1 ? 'b' : 'c') << "not the settled version";
  EXPECT_EQ(TheHost.faults.opens, TheHost.faults.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChangedWhileReadTest,
    testing::Values(
        ReaderCase{"StatusChangedOnce", "STATUS.DAT", kSystemStatusSize, "whole", false, 1, ""},
        ReaderCase{"StatusShortWhileWritten", "STATUS.DAT", kSystemStatusSize, "short", false, 1,
                   ""},
        ReaderCase{"StatusKeepsChanging", "STATUS.DAT", kSystemStatusSize, "whole", true, 0,
                   "Unable to read STATUS.DAT!"},
        ReaderCase{"SetupChangedTwice", "SETUP.FD", kMailerSetupSize, "whole", false, 2, ""},
        ReaderCase{"SetupKeepsChanging", "SETUP.FD", kMailerSetupSize, "short", true, 0,
                   "Unable to read SETUP.FD!"}),
    ByCaseName());

}  // namespace
