// Tests of reading STATUS.DAT and of choosing the directory of MBOARDS.DAT.
#include "files/system_status.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "files/files_state.h"
#include "files/share_mode.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "screen/console.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

// Builds STATUS.DAT images in memory and checks what the reader and the directory choice make of
// them. StatusImage gives a full-size image; a test either writes it to disk and calls Read, or
// turns it into a record with RecordOf when only the record functions matter. Read gives -1 where
// ReadSystemStatus came back and kExitFailure where it ended the run. Fault counters, console
// memory and the open mode are global state, so a loop that compares counts or messages has to
// reset them between rounds.
class SystemStatusTest : public CleanSlateTest {};

// Puts a length byte and the text at offset; the length may exceed the text.
void PutText(std::string& image, std::size_t offset, const std::string& text, int length = -1) {
  // A negative length stands for the text's own size. One byte holds it, so 255 is the largest
  // length that survives the cast.
  image[offset] = static_cast<char>(length < 0 ? text.size() : length);
  // As many characters go out as come in, so the image keeps its size and the later offsets still
  // hold, provided the text ends inside the image.
  image.replace(offset + 1, text.size(), text);
}

std::string StatusImage(const std::string& board_list_dir, const std::string& alt_board_list_dir,
                        std::uint8_t use_alt) {
  // The size must be the full record: RecordOf copies that many bytes whatever the string holds.
  std::string image(kSystemStatusSize, '\0');
  // The filler runs from 32 to 121, so a text or switch read at a wrong offset gives something
  // visible instead of an empty text or a zero.
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<char>(0x20 + i % 90);  // reserved bytes are not zero
  // The alternate goes in first. Its characters start at 763 and BoardListDir's length byte is at
  // 814, so an alternate longer than 51 characters would be overwritten from there on by the next
  // line.
  PutText(image, kAltBoardListDirOffset, alt_board_list_dir);
  PutText(image, kBoardListDirOffset, board_list_dir);
  image[kUseAltBoardListDirOffset] = static_cast<char>(use_alt);
  return image;
}

// The image must hold at least kSystemStatusSize bytes. The record is a copy: a later PutText on
// the image does not reach it, so tests that change the image call this again.
SystemStatusRecord RecordOf(const std::string& image) {
  SystemStatusRecord record;
  std::memcpy(record.bytes, image.data(), sizeof record.bytes);
  return record;
}

std::string S(std::string_view text) { return std::string(text); }

int Read(std::string_view status_dir, SystemStatusRecord& record) {
  return ExitCodeOf([&] { ReadSystemStatus(status_dir, record); });
}

// ---- ReadSystemStatus ---------------------------------------------------

TEST_F(SystemStatusTest, TheFirstRecordIsReadWhole) {
  // The second file is two records long, 12506 bytes, and its tail of z must not reach the record:
  // the comparison is with the first 6253 bytes in both rounds.
  const std::string first = StatusImage("C:\\BBS\\DFILES\\", "C:\\ALT\\", 1);
  for (const std::string& file : {first, first + std::string(kSystemStatusSize, 'z')}) {
    std::filesystem::create_directory("BBS");
    WriteFileBytes("BBS/STATUS.DAT", file);
    SystemStatusRecord record{};
    ASSERT_EQ(Read("BBS", record), -1) << file.size();
    EXPECT_EQ(std::memcmp(record.bytes, first.data(), kSystemStatusSize), 0) << file.size();
    EXPECT_EQ(TheHost.memory.messages, "");
    EXPECT_EQ(TheHost.faults.closes, 1);
    // The mode is back at 2 because ReadSystemStatus sets ReadWriteCompatible once the open has
    // succeeded.
    EXPECT_EQ(TheFiles.open_mode, 2);
    // Without this the second round would count its close on top of the first and find 2.
    DosResetFaults();
  }
}

TEST_F(SystemStatusTest, DirectoryIsFoundAsTyped) {
  std::filesystem::create_directories("bbs/Main");
  // The names on disk are in lower and mixed case while the arguments are in capitals, so the path
  // is found only if case is ignored in the directories and in the file name.
  WriteFileBytes("bbs/Main/status.dat", StatusImage("X\\", "", 0));
  // The argument comes upper-cased, with or without a trailing backslash.
  for (const char* status_dir : {"BBS\\MAIN", "BBS\\MAIN\\", "BBS/MAIN"}) {
    // A fresh record each round keeps a failed read from passing on the text left by the round
    // before.
    SystemStatusRecord record{};
    EXPECT_EQ(Read(status_dir, record), -1) << status_dir;
    EXPECT_EQ(S(BoardListDir(record)), "X\\") << status_dir;
  }
}

TEST_F(SystemStatusTest, ADosPathOnTheCommandLineGoesThroughItsDrive) {
  std::filesystem::create_directories("c/Bbs");
  WriteFileBytes("c/Bbs/STATUS.DAT", StatusImage("C:\\BBS\\DFILES\\", "", 0));
  // C:\BBS now leads to c/Bbs below the test's directory. The mapping serves only to find the
  // file: the directory text inside the record comes back as stored, drive letter and all.
  DosMapDrive('C', dir.path + "/c");
  SystemStatusRecord record{};
  EXPECT_EQ(Read("C:\\BBS", record), -1);
  EXPECT_EQ(S(BoardListDir(record)), "C:\\BBS\\DFILES\\");
}

TEST_F(SystemStatusTest, AFileHeldAgainstWritersIsRead) {
  HeldFile held;
  // ReadSystemStatus opens under ReadDenyNone and only reads, so a holder that shuts out writers
  // must not stop it.
  HoldAgainstWriters("STATUS.DAT", held);
  SystemStatusRecord record{};
  EXPECT_EQ(Read(".", record), -1);
  EXPECT_EQ(TheHost.memory.messages, "");
}

TEST_F(SystemStatusTest, AnOpenThatFailsOnceIsTriedAgain) {
  WriteFileBytes("STATUS.DAT", StatusImage("D\\", "", 0));
  // The first open fails and leaves status non-zero, so the loop goes round once more and the
  // count ends at 2. The failure is noted only after the loop, which is why no message appears.
  TheHost.faults.open_fails_at = 1;
  SystemStatusRecord record{};
  EXPECT_EQ(Read(".", record), -1);
  EXPECT_EQ(TheHost.faults.opens, 2);
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(S(BoardListDir(record)), "D\\");
}

TEST_F(SystemStatusTest, ElevenFailedOpensEndTheRun) {
  // A directory in the file's place: every open is made and fails.
  std::filesystem::create_directory("STATUS.DAT");
  ConsoleSetWindow(1, 1, 80, 24);
  ConsoleClear();
  SystemStatusRecord record{};
  EXPECT_EQ(Read(".", record), kExitFailure);
  // This is kOpenAttempts: the loop stops at eleven even though the last status is still a
  // failure.
  EXPECT_EQ(TheHost.faults.opens, 11);
  EXPECT_EQ(TheFiles.open_mode, 0x40);  // the run ends before the mode is set back
  EXPECT_EQ(TheHost.memory.messages, "Unable to access STATUS.DAT!\n");
  // The three \a characters that begin the message are counted as bells and do not show up in the
  // message text.
  EXPECT_EQ(TheHost.memory.bells, 3);
  // The message has 28 characters; the 29th must be a blank, which shows that nothing was written
  // after it.
  EXPECT_EQ(S(ConsoleRowText(1)).substr(0, 29), "Unable to access STATUS.DAT! ");
}

TEST_F(SystemStatusTest, AMissingFileOrDirectoryCannotBeAccessed) {
  std::filesystem::create_directory("EMPTY");
  // An existing directory without the file, a directory that does not exist, and a drive this test
  // maps nowhere all end with the same message.
  for (const char* status_dir : {"EMPTY", "NOWHERE", "Q:\\BBS"}) {
    // Messages and bells add up from call to call, so each round has to start from an empty
    // console.
    MemoryConsoleReset();
    SystemStatusRecord record{};
    EXPECT_EQ(Read(status_dir, record), kExitFailure) << status_dir;
    EXPECT_EQ(TheHost.memory.messages, "Unable to access STATUS.DAT!\n") << status_dir;
    EXPECT_EQ(TheHost.memory.bells, 3) << status_dir;
  }
}

TEST_F(SystemStatusTest, FailedReadsAndClosesGiveTheirLines) {
  const std::string whole = StatusImage("D\\", "", 0);
  // A fault number of 0 plans no fault and 1 hits the first call. Each message rings three bells,
  // so the case with two messages expects 6: the read failure writes its line, then the failed
  // close ends the run with its own.
  struct Case {
    const char* what;
    std::string file;
    int read_fails_at, close_fails_at;
    std::string messages;
    int bells;
  } cases[] = {
      {"empty file", "", 0, 0, "Unable to read STATUS.DAT!\n", 3},
      {"one byte short", whole.substr(0, kSystemStatusSize - 1), 0, 0,
       "Unable to read STATUS.DAT!\n", 3},
      {"read error", whole, 1, 0, "Unable to read STATUS.DAT!\n", 3},
      {"short, then the close fails", "", 0, 1,
       "Unable to read STATUS.DAT!\nUnable to close STATUS.DAT!\n", 6},
      {"read, then the close fails", whole, 0, 1, "Unable to close STATUS.DAT!\n", 3},
  };
  for (const Case& c : cases) {
    // The round before ended the run, so the program's state is put back first, and only then are
    // this case's faults set.
    ResetProgramForSteps();
    WriteFileBytes("STATUS.DAT", c.file);
    TheHost.faults.read_fails_at = c.read_fails_at;
    TheHost.faults.close_fails_at = c.close_fails_at;
    SystemStatusRecord record{};
    EXPECT_EQ(Read(".", record), kExitFailure) << c.what;
    EXPECT_EQ(TheHost.memory.messages, c.messages) << c.what;
    EXPECT_EQ(TheHost.memory.bells, c.bells) << c.what;
    // The file is closed once on each of these paths, after a failed read too, and a close that
    // fails is not tried again.
    EXPECT_EQ(TheHost.faults.closes, 1) << c.what;
  }
}

// ---- The directory texts ------------------------------------------------

TEST_F(SystemStatusTest, DirectoryTextsAndTheSwitchAreReadInPlace) {
  SystemStatusRecord record = RecordOf(StatusImage("C:\\BBS\\DFILES\\", "D:\\ALT\\", 0));
  EXPECT_EQ(S(BoardListDir(record)), "C:\\BBS\\DFILES\\");
  EXPECT_EQ(S(AltBoardListDir(record)), "D:\\ALT\\");
  // Any bit counts, not just the lowest: 2 and 128 switch the alternate on as 1 does.
  for (std::uint8_t use_alt : {0, 1, 2, 128, 255}) {
    record.bytes[kUseAltBoardListDirOffset] = use_alt;
    EXPECT_EQ(UseAltBoardListDir(record), use_alt != 0) << int(use_alt);
  }
}

TEST_F(SystemStatusTest, ALengthByteBeyondTheFieldRunsOnIntoTheRecord) {
  std::string image = StatusImage("", "", 0);
  // BoardListDir's field holds 43 characters; the next 7 come from beyond it.
  std::string dir50 = std::string(43, 'B') + "RUNON\\\\";
  PutText(image, kBoardListDirOffset, dir50);
  // AltBoardListDir runs on over BoardListDir's length byte and characters.
  PutText(image, kAltBoardListDirOffset, std::string(51, 'A'), 60);
  // AltBoardListDir's 60 characters start at 763: 51 of A up to 813, then BoardListDir's length
  // byte, 50, read as a character, then the first eight B from 815 to 822.
  SystemStatusRecord record = RecordOf(image);
  EXPECT_EQ(S(BoardListDir(record)), dir50);
  EXPECT_EQ(S(AltBoardListDir(record)), std::string(51, 'A') + char(50) + "BBBBBBBB");

  // The longest text, 255 characters, stays inside the record.
  record.bytes[kBoardListDirOffset] = 255;
  EXPECT_EQ(BoardListDir(record).size(), 255u);
  // Only the length byte was changed, and only in the record, so the image still holds the
  // expected characters: 815 to 1069, well inside the 6253 bytes.
  EXPECT_EQ(S(BoardListDir(record)), image.substr(kBoardListDirOffset + 1, 255));
}

// ---- ChooseMessageDataDir -----------------------------------------------

TEST_F(SystemStatusTest, MessageDataDirComesFromTheSwitchAndThePresenceOfTheFile) {
  std::filesystem::create_directories("main");
  std::filesystem::create_directories("alt");
  // An empty file is enough, since the choice asks only whether the file exists and does not read
  // it.
  WriteFileBytes("main/MBOARDS.DAT", "");
  std::filesystem::create_directories("ro");
  WriteFileBytes("ro/MBOARDS.DAT", "");
  chmod("ro/MBOARDS.DAT", 0444);
  std::filesystem::create_directories("lower");
  WriteFileBytes("lower/mboards.dat", "");
  std::filesystem::create_directories("isdir/MBOARDS.DAT");
  std::filesystem::create_directories("busy");
  HeldFile held;
  HoldAgainstWriters("busy/MBOARDS.DAT", held);
  struct Case {
    const char* what;
    const char* board_list_dir;
    std::uint8_t use_alt;
    const char* chosen;
  } cases[] = {
      {"switch clear: no test made", "NOWHERE\\", 0, "NOWHERE\\"},
      {"switch clear, file present", "MAIN\\", 0, "MAIN\\"},
      {"switch set, file present", "MAIN\\", 1, "MAIN\\"},
      {"any non-zero switch, file missing", "ALT\\", 255, "OTHER\\"},
      {"switch set, directory missing", "NOWHERE\\", 1, "OTHER\\"},
      {"read-only file counts as present", "RO\\", 1, "RO\\"},
      {"file held against writers counts as present", "BUSY\\", 1, "BUSY\\"},
      {"name of another case counts as present", "LOWER\\", 1, "LOWER\\"},
      {"a directory is no file", "ISDIR\\", 1, "OTHER\\"},
      {"no trailing backslash: no such file", "MAIN", 1, "OTHER\\"},
  };
  for (const Case& c : cases) {
    SystemStatusRecord record = RecordOf(StatusImage(c.board_list_dir, "OTHER\\", c.use_alt));
    ConverterSettings settings;
    // Starting from a directory that no case expects shows that ChooseMessageDataDir really
    // assigns a value.
    settings.MessageDataDir.assign("C:\\BBS\\DFILES\\");
    ChooseMessageDataDir(record, settings);
    EXPECT_EQ(S(settings.MessageDataDir), c.chosen) << c.what;
  }
}

TEST_F(SystemStatusTest, EmptyBoardListDirLooksInTheCurrentDirectory) {
  SystemStatusRecord record = RecordOf(StatusImage("", "ALT\\", 1));
  ConverterSettings settings;
  ChooseMessageDataDir(record, settings);
  EXPECT_EQ(S(settings.MessageDataDir), "ALT\\");
  WriteFileBytes("MBOARDS.DAT", "");
  ChooseMessageDataDir(record, settings);
  EXPECT_EQ(S(settings.MessageDataDir), "");
}

TEST_F(SystemStatusTest, ALongBoardListDirIsTestedAndKeptWhole) {
  // 42 letters and the backslash make 43 characters, which fill the field exactly.
  std::string dir43 = std::string(42, 'D') + "\\";
  std::filesystem::create_directory(std::string(42, 'd'));
  WriteFileBytes(std::string(42, 'd') + "/MBOARDS.DAT", "");
  std::string image = StatusImage(dir43, "ALT\\", 1);
  SystemStatusRecord record = RecordOf(image);
  ConverterSettings settings;
  ChooseMessageDataDir(record, settings);
  EXPECT_EQ(S(settings.MessageDataDir), dir43);

  // A text that runs on past its field is used whole as well.
  std::string dir50 = std::string(49, 'E') + "\\";
  std::filesystem::create_directory(std::string(49, 'E'));
  WriteFileBytes(std::string(49, 'E') + "/MBOARDS.DAT", "");
  PutText(image, kBoardListDirOffset, dir50);
  // The record is taken again because RecordOf copied the image before dir50 was put in. The
  // alternate and the switch stay as they were.
  record = RecordOf(image);
  ChooseMessageDataDir(record, settings);
  EXPECT_EQ(S(settings.MessageDataDir), dir50);
}

TEST_F(SystemStatusTest, ChoosingLeavesNoFileOpen) {
  WriteFileBytes("MBOARDS.DAT", "");
  SystemStatusRecord record = RecordOf(StatusImage("", "ALT\\", 1));
  ConverterSettings settings;
  // The switch is set, so every round really probes for the file; an open left without its close
  // would make the two counts differ.
  for (int i = 0; i < 30; ++i) ChooseMessageDataDir(record, settings);
  EXPECT_EQ(S(settings.MessageDataDir), "");
  EXPECT_EQ(TheHost.faults.opens, TheHost.faults.closes);
  EXPECT_EQ(TheFiles.open_mode, 2);
}

TEST_F(SystemStatusTest, ChoiceTellsWhy) {
  WriteFileBytes("MBOARDS.DAT", "");
  // The first two cases both keep BoardListDir's text, so MessageDataDir alone could not tell them
  // apart; only the returned choice says whether the file was looked for.
  struct Case {
    const char* board_list_dir;
    std::uint8_t use_alt;
    BoardDirChoice choice;
  } cases[] = {
      {"NOWHERE\\", 0, BoardDirChoice::BoardListDir},
      {"", 1, BoardDirChoice::BoardListDirHasFile},
      {"NOWHERE\\", 1, BoardDirChoice::AltBoardListDir},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseBoardDir(RecordOf(StatusImage(c.board_list_dir, "A\\", c.use_alt))), c.choice)
        << c.board_list_dir << int(c.use_alt);
}

}  // namespace
