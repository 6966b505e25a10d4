// Tests of the share-aware text file and the lines of a text: line rules,
// end of text, the whole read, open modes.
#include "files/shared_text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files_state.h"
#include "files/share_mode.h"
#include "host/host_state.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

// Checks the text file in two layers: opening, whole reads and closing against real files, and
// line splitting on the bytes such a read returns. ReadAllLines joins the layers by running the
// full sequence from open to the last line, so the line tests are tables of bytes and expected
// lines. Tests that look at the open mode or the last error first set them to something else, so
// that a reset can be told from a value that was right already.
class SharedTextFileTest : public CleanSlateTest {};

// Every line up to AtEnd, each read with max_length; with mark_cut, a line
// whose rest was skipped ends in "+".
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t max_length,
                                      bool mark_cut = false) {
  WriteFileBytes("T.TXT", bytes);
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  if (OpenForReading(file) != 0) return {"<not opened>"};
  // Shared by all calls and overwritten each time; the lines returned are copies, so they do not
  // depend on it.
  static std::uint8_t image[4096];
  std::size_t size = 0;
  bool too_large = false;
  std::uint16_t status = ReadWholeText(file, image, sizeof image, &size, &too_large);
  // The handle is no longer needed here, as the lines are split from memory.
  Close(file);
  if (status != 0 || too_large) return {"<not read whole>"};
  TextLines text;
  BeginTextLines(text, image, size);
  std::vector<std::string> lines;
  // The limit of 100 ends the loop should ReadLine ever stop advancing.
  while (!AtEnd(text) && lines.size() < 100) {
    Text line = ReadLine(text, max_length);
    // line_cut describes the last line read only, so it is looked at before the next ReadLine
    // clears it.
    lines.push_back(std::string(line.view()) + (mark_cut && text.line_cut ? "+" : ""));
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST_F(SharedTextFileTest, LinesEndAtCarriageReturnsOrLineFeedsAndTheTextAtCtrlZ) {
  // 300 characters exceed the maximum of 255 used below, so 45 are dropped, while the line of 200
  // comes back whole.
  std::string long_line(300, 'x');
  std::string two_buffers(200, 'y');
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"only a Ctrl-Z", "\x1A", {}},
      {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"last line without CR", "one\r\nlast", {"one", "last"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
      {"Ctrl-Z mid-file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z at a line start", "one\r\n\x1Atwo\r\n", {"one"}},
      {"CR then two LFs: an empty line between", "one\r\n\ntwo", {"one", "", "two"}},
      {"LF alone ends a line", "one\ntwo\n", {"one", "two"}},
      {"LF CR is two line ends", "one\n\rtwo", {"one", "", "two"}},
      {"mixed line ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"LF lines end at a Ctrl-Z", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
      {"LF line over the maximum", long_line + "\nnext", {long_line.substr(0, 255), "next"}},
      {"a long line", two_buffers + "\r\nz", {two_buffers, "z"}},
      {"line over the maximum", long_line + "\r\nnext", {long_line.substr(0, 255), "next"}},
      {"tabs and spaces kept", " \tx \r\n", {" \tx "}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAllLines(c.bytes, 255), c.lines) << c.what;
}

TEST_F(SharedTextFileTest, ASmallMaximumSkipsTheRestOfTheLine) {
  // After "abc" the rest, "def", is skipped together with the CR LF, so the next read starts at
  // "gh" and not in the middle of the first line.
  EXPECT_EQ(ReadAllLines("abcdef\r\ngh\r\n", 3, true), (Lines{"abc+", "gh"}));
  // Skipping the rest of a line stops at a Ctrl-Z too, so "gh" is not delivered.
  EXPECT_EQ(ReadAllLines("abcdef\x1Agh", 3, true), (Lines{"abc+"}));
  EXPECT_EQ(ReadAllLines("abcdef\ngh\n", 3, true), (Lines{"abc+", "gh"}));
  // A line of exactly the maximum is not cut, as its line end does not count towards the length.
  EXPECT_EQ(ReadAllLines("abc\ndef\n", 3, true), (Lines{"abc", "def"}));
  // The end of the text closes a cut line just as a line end does.
  EXPECT_EQ(ReadAllLines("abcd", 3, true), (Lines{"abc+"}));
  // Blanks past the maximum are not counted as a cut, tabs are.
  EXPECT_EQ(ReadAllLines("abc   \nabc  d\nabc \t\n", 3, true), (Lines{"abc", "abc+", "abc+"}));
}

TEST_F(SharedTextFileTest, AnEmptyTextIsAtEndBeforeAnyRead) {
  TextLines lines;
  // A null text is allowed with size 0, because the position is compared with the size before any
  // byte is looked at.
  BeginTextLines(lines, nullptr, 0);
  EXPECT_TRUE(AtEnd(lines));
}

// The whole read holds what fits; a file that goes on past it is too large,
// unless a Ctrl-Z within what is held has ended its text already.
TEST_F(SharedTextFileTest, AWholeReadTellsAFileTooLargeForItsRoom) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t size;
    bool too_large;
    // clang-format off
  } cases[] = {
      {"shorter than the room", "abc", 3, false},
      {"exactly the room", "abcdefgh", 8, false},
      {"one byte more", "abcdefghi", 8, true},
      {"more, but a Ctrl-Z in the room ends the text", "abc\x1A" "efghijk", 8, false},
      {"a Ctrl-Z only past the room", "abcdefgh\x1A", 8, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    WriteFileBytes("T.TXT", c.bytes);
    SharedTextFile file;
    InitSharedTextFile(file, "T.TXT");
    ASSERT_EQ(OpenForReading(file), 0) << c.what;
    // With a room of 8, a file of 9 bytes fills it on the first read, and a second read of one
    // byte finds the ninth.
    std::uint8_t room[8];
    // Both results start out wrong, so the test fails if ReadWholeText leaves either of them
    // unset.
    std::size_t size = 99;
    bool too_large = !c.too_large;
    EXPECT_EQ(ReadWholeText(file, room, sizeof room, &size, &too_large), 0) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
    EXPECT_EQ(too_large, c.too_large) << c.what;
    // Also when the file is too large, the bytes that fit are delivered from its start.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(room), size), c.bytes.substr(0, size)) << c.what;
    Close(file);
  }
}

TEST_F(SharedTextFileTest, AFailedReadGivesItsStatus) {
  WriteFileBytes("T.TXT", "abc");
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  ASSERT_EQ(OpenForReading(file), 0);
  // Set after the open, so it is the read that fails, and its error must come back unchanged as
  // the status.
  TheHost.faults.read_fails_at = 1;
  TheHost.faults.error = kDosReadFault;
  std::uint8_t room[8];
  std::size_t size = 0;
  bool too_large = false;
  EXPECT_EQ(ReadWholeText(file, room, sizeof room, &size, &too_large), kDosReadFault);
  Close(file);
}

TEST_F(SharedTextFileTest, ANewFileIsClosedWithNoHandle) {
  SharedTextFile file;
  InitSharedTextFile(file, "QORVIN.CFG");
  EXPECT_EQ(file.name, std::string_view("QORVIN.CFG"));
  EXPECT_EQ(file.state, TextFileState::Closed);
  EXPECT_EQ(file.handle, kNoHandle);
}

TEST_F(SharedTextFileTest, NameIsCutTo64Characters) {
  SharedTextFile file;
  InitSharedTextFile(file, std::string(70, 'N'));
  // The name is held in a Str<64>, so the last 6 of the 70 characters are dropped without an
  // error.
  EXPECT_EQ(file.name.size(), 64u);
}

TEST_F(SharedTextFileTest, AMissingFileStaysClosedWithItsError) {
  SharedTextFile file;
  InitSharedTextFile(file, "MISSING.CFG");
  // A mode other than the default, to show that a failed open puts it back to 2 as well.
  TheFiles.open_mode = 0x41;
  std::uint16_t status = OpenForReading(file);
  EXPECT_NE(status, 0);
  EXPECT_EQ(TheFiles.last_dos_error, status);
  EXPECT_EQ(file.state, TextFileState::Closed);
  EXPECT_EQ(file.handle, kNoHandle);
  EXPECT_EQ(TheFiles.open_mode, 2);
  std::uint8_t room[8];
  // Both are set to values that must be cleared even though the file is not open and no read takes
  // place.
  std::size_t size = 5;
  bool too_large = true;
  EXPECT_NE(ReadWholeText(file, room, sizeof room, &size, &too_large), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(too_large);
}

TEST_F(SharedTextFileTest, OpenAndCloseLeaveTheDefaultOpenMode) {
  WriteFileBytes("T.TXT", "x\r\n");
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  // An error left by an earlier open, which a successful one must clear.
  TheFiles.last_dos_error = kDosFileNotFound;
  TheFiles.open_mode = 0x20;
  ASSERT_EQ(OpenForReading(file), 0);
  EXPECT_EQ(TheFiles.last_dos_error, 0);
  EXPECT_EQ(file.state, TextFileState::Reading);
  EXPECT_EQ(TheFiles.open_mode, 2);
  // Changed again after the open, so that the 2 below can only come from Close.
  TheFiles.open_mode = 0x11;
  EXPECT_EQ(Close(file), 0);
  EXPECT_EQ(TheFiles.open_mode, 2);
  EXPECT_EQ(file.state, TextFileState::Closed);
  EXPECT_EQ(file.handle, kNoHandle);
  std::uint8_t room[8];
  std::size_t size = 0;
  bool too_large = false;
  // A closed file is refused by its state, before its handle is used.
  EXPECT_NE(ReadWholeText(file, room, sizeof room, &size, &too_large), 0);
}

TEST_F(SharedTextFileTest, AReadOnlyFileOpens) {
  WriteFileBytes("T.TXT", "x");
  chmod("T.TXT", 0444);
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  // The open asks for read access only, so a file without write permission is no obstacle.
  EXPECT_EQ(OpenForReading(file), 0);
  Close(file);
}

TEST_F(SharedTextFileTest, AFileHeldAgainstWritersOpens) {
  HeldFile held;
  HoldAgainstWriters("T.TXT", held);
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  // Reading with nothing denied to others does not conflict with a hold that keeps out writers.
  EXPECT_EQ(OpenForReading(file), 0);
  Close(file);
}

TEST_F(SharedTextFileTest, TheFileCanBeOpenedAgainAfterAClose) {
  WriteFileBytes("T.TXT", "first\r\nsecond");
  SharedTextFile file;
  InitSharedTextFile(file, "T.TXT");
  std::uint8_t room[64];
  std::size_t size = 0;
  bool too_large = false;
  ASSERT_EQ(OpenForReading(file), 0);
  ASSERT_EQ(ReadWholeText(file, room, sizeof room, &size, &too_large), 0);
  Close(file);
  // The same object is opened again without InitSharedTextFile, because Close keeps the name and
  // drops only the handle and the state.
  ASSERT_EQ(OpenForReading(file), 0);
  ASSERT_EQ(ReadWholeText(file, room, sizeof room, &size, &too_large), 0);
  // The second read gives all 13 bytes again: a new open starts at the beginning of the file, and
  // the size is counted afresh.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room), size), "first\r\nsecond");
  Close(file);
}

TEST(ShareModeTest, KindsGiveTheirSharingBytes) {
  // These are the bytes for DOS 3 or later, with sharing bits; the access-only table would give
  // 0x00 for ReadDenyWrite instead of 0x20.
  struct Case {
    std::uint8_t kind, open_mode;
  } cases[] = {{ReadDenyWrite, 0x20},
               {WriteDenyAll, 0x11},
               {ReadWriteCompatible, 0x02},
               {ReadDenyNone, 0x40},
               {WriteDenyNone, 0x41}};
  for (const Case& c : cases) {
    // 0x99 is in neither table, so a kind that leaves the mode alone is noticed.
    TheFiles.open_mode = 0x99;
    SetShareMode(c.kind);
    EXPECT_EQ(TheFiles.open_mode, c.open_mode) << int(c.kind);
  }
  TheFiles.open_mode = 0x40;
  // 5 is the first value past WriteDenyNone and would index beyond the tables; 255 is the largest
  // the parameter can hold.
  SetShareMode(5);
  EXPECT_EQ(TheFiles.open_mode, 0x40);
  SetShareMode(255);
  EXPECT_EQ(TheFiles.open_mode, 0x40);
  // This test has no clean-slate fixture, so it puts the process-wide mode back to its starting
  // value itself.
  TheFiles.open_mode = 2;
}

}  // namespace
