// The settle rule on a virtual clock: STATUS.DAT, SETUP.FD and MBOARDS.DAT,
// each saved by another program in the ways a BBS and DOS save them, are
// read only once they have stood unchanged for the settle time, or refused
// when they never do; a quiet file is read at once.
#include "files/settle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "convert/convert_boards.h"
#include "failure/run_failure.h"
#include "files/files_state.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "host/console_memory.h"
#include "host/host_state.h"
#include "run/run_record.h"
#include "screen/console.h"
#include "tests/support/test_support.h"
#include "tools/bbs_writer.h"

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;

// The three files, each read by its own reader.
enum class File { Status, Setup, Boards };

const char* NameOf(File file) {
  switch (file) {
    case File::Status: return "STATUS.DAT";
    case File::Setup: return "SETUP.FD";
    case File::Boards: return "MBOARDS.DAT";
  }
  return "";
}

std::string PathOf(File file) { return file == File::Boards ? "BBS/MBOARDS.DAT" : NameOf(file); }

// Version v of a file: every byte v, or for the board list boards whose
// number is v.
std::string Version(File file, char v) {
  switch (file) {
    case File::Status: return std::string(kSystemStatusSize, v);
    case File::Setup: return std::string(kMailerSetupSize, v);
    case File::Boards: {
      FixtureBoard board = FixtureBoardOf("Settled Board", 2, 2);
      board.number = static_cast<std::uint8_t>(v);
      std::string bytes;
      for (int i = 0; i < 40; ++i) bytes += BoardImage(board);
      return bytes;
    }
  }
  return "";
}

// Reads the file with its reader: what the run took from it (the record,
// SETUP.FD's texts, the FOLDER.FD written), or "failed".
std::string ReadWithItsReader(File file) {
  std::string taken;
  int end = ExitCodeOf([&] {
    switch (file) {
      case File::Status: {
        SystemStatusRecord record{};
        ReadSystemStatus(".", record);
        taken.assign(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);
        break;
      }
      case File::Setup: {
        ConverterSettings settings;
        settings.FolderPath.assign(".");
        ReadMailerSetup(settings);
        for (int n = 1; n <= kOriginCount; ++n) taken += settings.Origins[n].view();
        for (int k = 0; k < kAddressCount; ++k) taken += settings.Addresses[k].view();
        break;
      }
      case File::Boards: {
        ConverterSettings settings;
        settings.MessageDataDir.assign("BBS\\");
        settings.FolderPath.assign("FD");
        ConvertBoards(TheRun.pass, settings);
        taken = ReadFileBytes("FD/FOLDER.FD");
        break;
      }
    }
  });
  return end == -1 ? taken : "failed";
}

// What the file is at the open, and how the other program goes on saving
// it at the looks that follow (the nth pause of the wait, from 1).
enum class Start { Whole, Empty, NewHalfOnOld };
enum class Save {
  None,          // it is not written again
  WholeAtFifth,  // emptied before the open, written whole half a second on
  InPieces,      // a quarter at each of the first four pauses
  AtEveryLook,   // another version at every pause, for ever
  DeleteRename,  // removed at the third pause, the new version renamed in at the sixth
  RestAtSecond,  // rewritten in place: the rest of the new version at the second pause
  AtEndOfRead,   // rewritten once as its reading ends, after it had settled
};

struct SettleCase {
  const char* name;
  std::int64_t clock_ahead_s;  // the virtual time of day ahead of the host's
  bool source_date;            // its modification time a day back, as a copy keeps it
  Start start;
  Save save;
  bool waits;
  int changes;             // looks that found it changed
  std::int64_t waited_ms;  // on the steady clock; 0 when read at once
  char read;               // the version read; 0 when the read fails
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

// The virtual clock: the time of day is the host's, moved by the case, so
// that a file written during the test is as fresh as it is; the steady
// clock advances by the pauses only.
struct VirtualClock {
  std::int64_t wall_ahead = 0;
  std::int64_t steady = 0;
  int pauses = 0;
  File file = File::Status;
  Save save = Save::None;
  std::string note_row;  // the cursor's row at the first pause
  int note_y = 0;
};
VirtualClock clock;

std::int64_t VirtualWall() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() + clock.wall_ahead;
}
std::int64_t VirtualSteady() { return clock.steady; }

void Append(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A date of its own for each write (n from 1), as DOS gives a copy its
// source's: two writes within one tick of the host's clock must not look
// alike to the test.
void DateWrite(const std::string& path, int n) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type() +
                                             std::chrono::hours(24 * 365 * 40) +
                                             std::chrono::seconds(n));
}

// The other program at the nth look.
void SaveAtPause(int n) {
  const std::string path = PathOf(clock.file);
  const std::string whole = Version(clock.file, 'b');
  switch (clock.save) {
    case Save::None: return;
    case Save::WholeAtFifth:
      if (n != 5) return;
      WriteFileBytes(path, whole);
      break;
    case Save::InPieces: {
      if (n > 4) return;
      std::size_t piece = whole.size() / 4;
      Append(path, whole.substr((n - 1) * piece, n == 4 ? std::string::npos : piece));
      break;
    }
    case Save::AtEveryLook: WriteFileBytes(path, Version(clock.file, n % 2 ? 'c' : 'd')); break;
    case Save::DeleteRename:
      if (n == 3) std::remove(path.c_str());
      if (n != 6) return;
      WriteFileBytes(path + ".new", whole);
      DateWrite(path + ".new", n);
      std::rename((path + ".new").c_str(), path.c_str());
      return;
    case Save::RestAtSecond:
      if (n != 2) return;
      WriteFileBytes(path, whole);
      break;
    case Save::AtEndOfRead: return;
  }
  DateWrite(path, n);
}

// The other program, once, as the first reading of the file ends.
bool rewritten_at_end = false;
void RewriteAtEndOfRead(const char* host_path) {
  // By its name alone: the host path's separators are the host's.
  if (rewritten_at_end || !std::string_view(host_path).ends_with(NameOf(clock.file))) return;
  rewritten_at_end = true;
  WriteFileBytes(PathOf(clock.file), Version(clock.file, 'b'));
  DateWrite(PathOf(clock.file), 1);
}

void NoRereadPause(unsigned) {}

void VirtualPause(unsigned milliseconds) {
  clock.steady += milliseconds * kMs;
  if (++clock.pauses == 1) clock.note_row = std::string(ConsoleRowText(clock.note_y));
  SaveAtPause(clock.pauses);
}

class SettleTest : public CleanSlateTestWithParam<std::tuple<File, SettleCase>> {};

TEST_P(SettleTest, ReadsTheFileOnceItHasSettledOrRefusesIt) {
  const auto& [file, c] = GetParam();
  std::filesystem::create_directories("BBS");
  std::filesystem::create_directories("FD");
  WriteFileBytes("FD/FOLDER.FD", "an earlier FOLDER.FD");
  const std::string path = PathOf(file);
  const std::string old_version = Version(file, 'a'), new_version = Version(file, 'b');
  WriteFileBytes(path, old_version);
  const std::string read_of_a = ReadWithItsReader(file);
  WriteFileBytes(path, new_version);
  const std::string read_of_b = ReadWithItsReader(file);
  ASSERT_NE(read_of_a, read_of_b);
  ResetProgramForSteps();
  WriteFileBytes("FD/FOLDER.FD", "an earlier FOLDER.FD");

  switch (c.start) {
    case Start::Whole:
      WriteFileBytes(path, c.save == Save::DeleteRename || c.save == Save::AtEndOfRead
                               ? old_version
                               : new_version);
      break;
    case Start::Empty: WriteFileBytes(path, ""); break;
    case Start::NewHalfOnOld:
      WriteFileBytes(path, new_version.substr(0, new_version.size() / 2) +
                               old_version.substr(new_version.size() / 2));
      break;
  }
  if (c.source_date) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                               std::chrono::hours(24));
  }
  clock = VirtualClock();
  clock.wall_ahead = c.clock_ahead_s * kSecond;
  clock.file = file;
  clock.save = c.save;
  clock.note_y = 8;
  TheHost.faults.wall_clock = VirtualWall;
  TheHost.faults.steady_clock = VirtualSteady;
  TheHost.faults.settle_pause = VirtualPause;
  rewritten_at_end = false;
  if (c.save == Save::AtEndOfRead) TheHost.faults.before_change_check = RewriteAtEndOfRead;
  TheHost.faults.reread_pause = NoRereadPause;
  ResetSettle(2);
  ConsoleSetWindow(1, 8, 80, 24);

  std::string taken = ReadWithItsReader(file);

  EXPECT_EQ(clock.steady, c.waited_ms * kMs) << "how long it was waited for";
  const std::string note = std::string("Waiting for ") + NameOf(file) + " to settle ...";
  if (c.waits) {
    EXPECT_TRUE(HasText(clock.note_row, note)) << "the note while it waits";
    ASSERT_EQ(TheFiles.settle.wait_count, 1);
    EXPECT_EQ(TheFiles.settle.waits[0].name, NameOf(file));
    EXPECT_EQ(TheFiles.settle.waits[0].changes, c.changes);
    EXPECT_EQ(TheFiles.settle.waits[0].settled, c.read != 0);
  } else {
    EXPECT_EQ(clock.pauses, 0);
    EXPECT_EQ(TheFiles.settle.wait_count, 0);
  }
  EXPECT_FALSE(HasText(ConsoleRowText(8), "Waiting")) << "the note is erased";
  EXPECT_FALSE(HasText(TheHost.memory.messages, "Waiting")) << "no note in the transcript";
  if (c.read == 0) {
    EXPECT_EQ(taken, "failed");
    EXPECT_EQ(TheHost.memory.messages, std::string("Unable to read ") + NameOf(file) + "!\n");
    EXPECT_EQ(TheFailure.noted.reason.view(),
              "still being written (changed " + std::to_string(c.changes) + " times in 20 s)");
    EXPECT_EQ(ReadFileBytes("FD/FOLDER.FD"), "an earlier FOLDER.FD");
    return;
  }
  EXPECT_EQ(taken, c.read == 'a' ? read_of_a : read_of_b) << "not the version saved whole";
  EXPECT_EQ(TheHost.memory.messages, file == File::Boards ? kProgress + "Done!\n" : "");
  if (file == File::Boards) {
    EXPECT_EQ(ConsoleRowText(8).substr(0, kProgress.size()), kProgress) << "where it stands";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettleTest,
    testing::Combine(testing::Values(File::Status, File::Setup, File::Boards),
                     testing::Values(SettleCase{"QuietReadAtOnce", 10, false, Start::Whole,
                                                Save::None, false, 0, 0, 'b'},
                                     SettleCase{"OldDateButFreshChangeTime", 0, true, Start::Whole,
                                                Save::None, true, 0, 2000, 'b'},
                                     SettleCase{"DatedInTheFuture", -10, false, Start::Whole,
                                                Save::None, true, 0, 2000, 'b'},
                                     SettleCase{"TruncatedThenWritten", 0, false, Start::Empty,
                                                Save::WholeAtFifth, true, 1, 2500, 'b'},
                                     SettleCase{"WrittenInPieces", 0, false, Start::Empty,
                                                Save::InPieces, true, 4, 2400, 'b'},
                                     SettleCase{"RewrittenInPlace", 0, false, Start::NewHalfOnOld,
                                                Save::RestAtSecond, true, 1, 2200, 'b'},
                                     SettleCase{"DeletedAndRenamed", 0, false, Start::Whole,
                                                Save::DeleteRename, true, 2, 2600, 'b'},
                                     // Read again once it has settled again: two whole waits.
                                     SettleCase{"ChangedAsItsReadingEnds", 0, false, Start::Whole,
                                                Save::AtEndOfRead, true, 0, 4000, 'b'},
                                     SettleCase{"NeverSettles", 0, false, Start::Whole,
                                                Save::AtEveryLook, true, 200, 20000, 0})),
    [](const testing::TestParamInfo<std::tuple<File, SettleCase>>& info) {
      std::string file = NameOf(std::get<0>(info.param));
      file = file.substr(0, file.find('.'));
      return file + "_" + std::get<1>(info.param).name;
    });

// The settle time on a file system of coarse times, and when a stamp is
// quiet at once.
TEST(SettleRule, WaitsLongerOnCoarseTimesAndNeverForAFutureDate) {
  EXPECT_EQ(SettleTimeOf(0, 2 * kSecond), 0) << "0 reads at once, FAT or not";
  EXPECT_EQ(SettleTimeOf(2, 0), 2 * kSecond);
  EXPECT_EQ(SettleTimeOf(2, 2 * kSecond), 4 * kSecond) << "FAT: the default and 2 s";
  EXPECT_EQ(SettleBoundOf(4 * kSecond), 20 * kSecond);
  EXPECT_EQ(SettleBoundOf(60 * kSecond), 120 * kSecond) << "a long settle time has room to settle";

  const std::int64_t now = 1'800'000'000 * kSecond;
  struct Case {
    const char* name;
    std::int64_t modified_ago, changed_ago;  // ns before now; negative: in the future
    bool quiet;
  };
  const Case cases[] = {
      {"both old", 10 * kSecond, 10 * kSecond, true},
      {"exactly the settle time", 2 * kSecond, 2 * kSecond, true},
      {"copied with its source's date", 86400 * kSecond, 500 * kMs, false},
      {"written just now", 100 * kMs, 100 * kMs, false},
      {"dated in the future", -5 * kSecond, -5 * kSecond, false},
      {"no change time (FAT), old", 10 * kSecond, 0, true},
      {"empty, its times not yet moved by the emptying", 10 * kSecond, 10 * kSecond, false},
  };
  for (const Case& c : cases) {
    DosFileStamp stamp;
    stamp.size = std::string_view(c.name).starts_with("empty") ? 0 : 6253;
    stamp.modified = now - c.modified_ago;
    stamp.changed = c.changed_ago == 0 ? 0 : now - c.changed_ago;
    EXPECT_EQ(IsQuiet(stamp, now, 2 * kSecond), c.quiet) << c.name;
  }
}

}  // namespace
