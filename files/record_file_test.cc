// Tests of the record files' paths and of what a failure leaves for the
// failure record.
#include "files/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "failure/run_failure.h"
#include "tests/support/test_support.h"

namespace {

// Checks the length limit of JoinPath, the order of records written around a commit, and the paths
// and reason that a failed open or a short read leaves in TheFailure. The failure tests go through
// NoteRecordFileFailure, as a caller does after a nonzero status.
TEST(JoinPathTest, JoinsWholeOrNotAtAll) {
  PathText path;
  ASSERT_TRUE(JoinPath(path, "C:\\BBS\\", "MBOARDS.DAT"));
  EXPECT_EQ(path, std::string_view("C:\\BBS\\MBOARDS.DAT"));
  // Leaves room for exactly 10 more characters: a name of 9 gives one less than the capacity, one
  // of 10 fills it, and one of 11 is refused with the path left empty.
  std::string dir(PathText::capacity - 10, 'd');
  ASSERT_TRUE(JoinPath(path, dir, "\\SETUP.FD"));
  EXPECT_EQ(path.size(), PathText::capacity - 1);
  ASSERT_TRUE(JoinPath(path, dir, "\\FOLDER.FD"));
  EXPECT_EQ(path.size(), PathText::capacity);
  EXPECT_FALSE(JoinPath(path, dir, "\\STATUS.DAT"));
  EXPECT_TRUE(path.empty());
}

class RecordFileFailureTest : public CleanSlateTest {};
using RecordFileTest = CleanSlateTest;

// A commit puts what was written on the disk and empties the host's
// buffer; the records written after it follow, none lost or repeated.
TEST_F(RecordFileTest, RecordsWrittenAfterACommitFollowTheOnesBefore) {
  RecordFile file;
  ASSERT_EQ(CreateRecordFile(file, "W.DAT", DosCharset::Host, 4), 0);
  const std::uint8_t a[4] = {'a', 'a', 'a', 'a'}, b[4] = {'b', 'b', 'b', 'b'};
  ASSERT_EQ(WriteRecord(file, a), 0);
  ASSERT_EQ(CommitRecordFile(file), 0);
  // The commit dropped the room, so this record has to ask the host for new room; keeping the old
  // pointers could repeat or lose a record.
  ASSERT_EQ(WriteRecord(file, b), 0);
  ASSERT_EQ(WriteRecord(file, a), 0);
  ASSERT_EQ(CloseRecordFile(file), 0);
  // Read only after the close, which is when a created file takes its place under its name.
  EXPECT_EQ(ReadFileBytes("W.DAT"), "aaaabbbbaaaa");
}

// Reads records of 10 bytes until one fails; returns what was recorded.
StepFailure ReadUntilFailure(const std::string& bytes) {
  WriteFileBytes("R.DAT", bytes);
  RecordFile file;
  EXPECT_EQ(OpenRecordFile(file, "R.DAT", DosCharset::Host, 10), 0);
  char record[10];
  // Ends for every input, since even a read exactly at the end of the file delivers 0 bytes and
  // fails.
  while (ReadRecord(file, record) == 0) {}
  NoteRecordFileFailure(FailedStep::ConvertBoards, file);
  CloseRecordFile(file);
  return TheFailure.noted;
}

TEST_F(RecordFileFailureTest, AShortReadSaysHowShort) {
  struct Case {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"", "shorter than one record (10 bytes)"},
      {"123456789", "shorter than one record (10 bytes)"},
      {std::string(20, 'x') + "abc", "ends in a partial record (3 of 10 bytes)"},
  };
  for (const Case& c : cases) {
    ResetProgramForSteps();
    StepFailure failure = ReadUntilFailure(c.bytes);
    EXPECT_EQ(failure.step, FailedStep::ConvertBoards);
    EXPECT_EQ(failure.dos_path, std::string_view("R.DAT"));
    EXPECT_EQ(failure.host_path, std::string_view("R.DAT"));
    EXPECT_EQ(failure.reason, std::string_view(c.reason)) << c.bytes.size() << " bytes";
  }
}

TEST_F(RecordFileFailureTest, AFailedOpenKeepsTheHostsPathAndReason) {
  RecordFile file;
  ASSERT_NE(OpenRecordFile(file, "MISSING\\R.DAT", DosCharset::Host, 10), 0);
  NoteRecordFileFailure(FailedStep::ReadMailerSetup, file);
  EXPECT_EQ(TheFailure.noted.step, FailedStep::ReadMailerSetup);
  EXPECT_EQ(TheFailure.noted.dos_path, std::string_view("MISSING\\R.DAT"));
  // The host path stops at the folder that was not found, while the DOS path keeps the full text
  // that was asked for. The reason is the host's own, as no record was read.
  EXPECT_EQ(TheFailure.noted.host_path, std::string_view("MISSING"));
  EXPECT_EQ(TheFailure.noted.reason, std::string_view("No such file or directory"));
}

}  // namespace
