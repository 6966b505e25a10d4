// Tests of reading SETUP.FD: origin lines, user slots, addresses, failures.
#include "files/mailer_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "files/files_state.h"
#include "files/share_mode.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

// Checks the decoding of a setup image by TakeMailerSetup and the reading of SETUP.FD by
// ReadMailerSetup. The decoding tests start from NoisyImage, patch single slots with PutOrigin,
// PutAddress or direct byte writes, and compare the settings that come out. The reading tests put
// a file on disk and go through ReadSetup, which catches the end of the run as an exit code, with
// -1 meaning that the call returned normally. Messages, bells, open and close counts and the
// injected faults live in TheHost, and the open mode in TheFiles, so a test that loops over
// failures resets them between cases.
class MailerSetupTest : public CleanSlateTest {};

std::string S(std::string_view text) { return std::string(text); }

// A setup image whose unread bytes are not zero, so that a field read at a
// wrong offset shows.
std::string NoisyImage() {
  std::string image(kMailerSetupSize, '\0');
  // Runs through A to Z over and over, so no byte of the fill is zero and neighbouring bytes
  // differ.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(0x41 + i % 26);
  // One zero at the front is enough to make an origin or user slot count as unused; the letters
  // behind it stay, so code that looks past the first byte is caught.
  for (int n = 1; n <= kOriginCount; ++n) image[OriginOffset(n)] = 0;
  for (int n = 1; n <= kUserCount; ++n) image[UserOffset(n)] = 0;
  // Addresses have no unused mark: all eight bytes are cleared, and such a slot reads as 0:0/0.0.
  for (int k = 0; k < kAddressCount; ++k)
    image.replace(AddressOffset(k), kAddressSize, kAddressSize, '\0');
  return image;
}

// bytes61 must be exactly kOriginSize long. A shorter or longer text would change the image's
// length and shift every field behind it.
void PutOrigin(std::string& image, int n, const std::string& bytes61) {
  image.replace(OriginOffset(n), kOriginSize, bytes61);
}

void PutAddress(std::string& image, int k, std::uint16_t zone, std::uint16_t net,
                std::uint16_t node, std::uint16_t point) {
  std::uint16_t words[4] = {zone, net, node, point};
  for (int i = 0; i < 4; ++i) {
    // Low byte first, in the order zone, net, node, point: net 712 is 0x02C8 and is stored as C8
    // 02 at offset 2 of the address.
    image[AddressOffset(k) + 2 * i] = static_cast<char>(words[i] & 0xFF);
    image[AddressOffset(k) + 2 * i + 1] = static_cast<char>(words[i] >> 8);
  }
}

ConverterSettings Take(const std::string& image) {
  static MailerSetupRecord record;
  // Copies the record's full size, so the image must be at least that long. The record is shared
  // by all calls, but each one overwrites it completely.
  std::memcpy(record.bytes, image.data(), sizeof record.bytes);
  ConverterSettings settings;
  TakeMailerSetup(record, settings);
  return settings;
}

// The text may have at most kOriginSize characters; with a longer one the unsigned subtraction
// wraps to a huge count and std::string throws.
std::string Padded(const std::string& text) {
  return text + std::string(kOriginSize - text.size(), '\0');
}

TEST_F(MailerSetupTest, OffsetsOfTheThreeRanges) {
  EXPECT_EQ(OriginOffset(1), 6560u);
  // The first and last slot of a range together fix its slot size: 6560 + 19 * 61 = 7719 here,
  // 9976 + 10 * 8 = 10056 for the addresses and 10069 + 9 * 45 = 10474 for the users. Origins and
  // users count from 1, addresses from 0.
  EXPECT_EQ(OriginOffset(20), 7719u);
  EXPECT_EQ(AddressOffset(0), 9976u);
  EXPECT_EQ(AddressOffset(10), 10056u);
  EXPECT_EQ(UserOffset(1), 10069u);
  EXPECT_EQ(UserOffset(10), 10474u);
}

TEST_F(MailerSetupTest, OriginLinesLoseOnlyTheirTrailingZeros) {
  std::string image = NoisyImage();
  // Fills the slot to its last byte, so there is no zero to stop at and the length must come from
  // the slot size.
  std::string full(kOriginSize, 'F');
  // The zero is added as a single character because a literal "ABC\0DEF" would end at it. The zero
  // inside must survive, giving 3 + 1 + 3 = 7 characters.
  std::string inner = std::string("ABC") + '\0' + "DEF";
  // A zero in front makes the whole line empty, even with 60 letters behind it.
  std::string first_zero = '\0' + std::string(60, 'Z');
  PutOrigin(image, 1, Padded("The first line"));
  PutOrigin(image, 2, full);
  PutOrigin(image, 3, Padded(inner));
  PutOrigin(image, 4, first_zero);
  PutOrigin(image, 5, Padded("x"));
  PutOrigin(image, 6, Padded(std::string(" spaced ")));
  PutOrigin(image, 20, Padded("The last line"));
  ConverterSettings s = Take(image);
  EXPECT_EQ(S(s.Origins[1]), "The first line");
  EXPECT_EQ(S(s.Origins[2]), full);
  EXPECT_EQ(s.Origins[3].size(), 7u);
  EXPECT_EQ(S(s.Origins[3]), inner);
  EXPECT_TRUE(s.Origins[4].empty());
  EXPECT_EQ(S(s.Origins[5]), "x");
  EXPECT_EQ(S(s.Origins[6]), " spaced ");
  EXPECT_EQ(S(s.Origins[20]), "The last line");
  for (int n = 7; n <= 19; ++n) EXPECT_TRUE(s.Origins[n].empty()) << n;
}

TEST_F(MailerSetupTest, UserSlotsAreInUseByTheirFirstByteAlone) {
  std::string image = NoisyImage();
  image[UserOffset(1)] = 1;
  // 0xFF is negative where char is signed, so a test for a value above zero would miss this slot;
  // anything but zero counts as in use.
  image[UserOffset(4)] = static_cast<char>(0xFF);
  image[UserOffset(10)] = 'u';
  image.replace(UserOffset(5) + 1, kUserSize - 1, kUserSize - 1, 'x');  // first byte 0
  ConverterSettings s = Take(image);
  for (int n = 1; n <= kUserCount; ++n)
    EXPECT_EQ(s.UserPresent[n], n == 1 || n == 4 || n == 10) << n;
}

TEST_F(MailerSetupTest, EveryAddressBecomesItsText) {
  std::string image = NoisyImage();
  PutAddress(image, 0, 3, 712, 5, 1);
  PutAddress(image, 1, 2, 250, 12, 0);
  // Values that expose a wrong reading of the words: 65535 and 32768 would turn negative as signed
  // numbers, and 256 would become 1 with its bytes swapped.
  PutAddress(image, 5, 65535, 32768, 256, 65535);
  PutAddress(image, 10, 1, 2, 3, 4);
  ConverterSettings settings;
  // Old texts must be replaced, also in the slots whose bytes are all zero.
  for (auto& address : settings.Addresses) address.assign("old");
  static MailerSetupRecord record;
  std::memcpy(record.bytes, image.data(), sizeof record.bytes);
  TakeMailerSetup(record, settings);
  EXPECT_EQ(S(settings.Addresses[0]), "3:712/5.1");
  EXPECT_EQ(S(settings.Addresses[1]), "2:250/12.0");
  EXPECT_EQ(S(settings.Addresses[5]), "65535:32768/256.65535");
  EXPECT_EQ(S(settings.Addresses[10]), "1:2/3.4");
  for (int k : {2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(S(settings.Addresses[k]), "0:0/0.0") << k;
}

// ---- ReadMailerSetup ----------------------------------------------------

int ReadSetup(ConverterSettings& settings, std::string_view folder_path) {
  settings.FolderPath.assign(folder_path);
  // The read runs inside ExitCodeOf because a failure ends the program instead of returning a
  // status.
  return ExitCodeOf([&] { ReadMailerSetup(settings); });
}

TEST_F(MailerSetupTest, WholeAndLongerFilesAreRead) {
  std::string image = NoisyImage();
  PutOrigin(image, 1, Padded("Origin"));
  image[UserOffset(2)] = 1;
  PutAddress(image, 3, 1, 2, 3, 4);
  std::filesystem::create_directory("FD");
  // The second file has 100 extra bytes at its end, which must neither fail the read nor change
  // what is taken.
  for (const std::string& file : {image, image + std::string(100, '\x01')}) {
    WriteFileBytes("FD/SETUP.FD", file);
    ConverterSettings settings;
    EXPECT_EQ(ReadSetup(settings, "FD"), -1) << file.size();
    EXPECT_EQ(S(settings.Origins[1]), "Origin") << file.size();
    EXPECT_TRUE(settings.UserPresent[2]) << file.size();
    EXPECT_EQ(S(settings.Addresses[3]), "1:2/3.4") << file.size();
    EXPECT_EQ(TheHost.memory.messages, "") << file.size();
    EXPECT_EQ(TheFiles.open_mode, 2);
  }
  // The counts run on over both files: one open and one close for each.
  EXPECT_EQ(TheHost.faults.opens, 2);
  EXPECT_EQ(TheHost.faults.closes, 2);
}

TEST_F(MailerSetupTest, FolderPathIsFoundAsDosNamesAre) {
  std::filesystem::create_directories("c/Mail/Fd");
  WriteFileBytes("c/Mail/Fd/setup.fd", NoisyImage());
  WriteFileBytes("c/SETUP.FD", NoisyImage());
  DosMapDrive('C', dir.path + "/c");
  // The names differ in case from the folders on disk. "C:" alone must find the file directly
  // under the mapped folder, and "C:MAIL\FD", without a backslash after the colon, must work too.
  for (const char* folder_path : {"C:\\MAIL\\FD", "C:", "C:MAIL\\FD"}) {
    ConverterSettings settings;
    EXPECT_EQ(ReadSetup(settings, folder_path), -1) << folder_path;
    EXPECT_EQ(TheHost.memory.messages, "") << folder_path;
  }
}

TEST_F(MailerSetupTest, AFileHeldAgainstWritersIsRead) {
  HeldFile held;
  HoldAgainstWriters("SETUP.FD", held);
  ConverterSettings settings;
  EXPECT_EQ(ReadSetup(settings, "."), -1);
  EXPECT_EQ(TheHost.memory.messages, "");
}

TEST_F(MailerSetupTest, FailuresGiveTheirLines) {
  const std::string whole = NoisyImage();
  struct Case {
    const char* what;
    const char* file;  // nullptr: no SETUP.FD at all
    std::size_t size;
    int read_fails_at, close_fails_at;
    std::string messages;
    int bells;
  } cases[] = {
      // The open and the final close say it without bells.
      {"missing", nullptr, 0, 0, 0, "Unable to access SETUP.FD!\n", 0},
      {"one byte short", "SETUP.FD", kMailerSetupSize - 1, 0, 0, "Unable to read SETUP.FD!\n", 3},
      {"empty", "SETUP.FD", 0, 0, 0, "Unable to read SETUP.FD!\n", 3},
      {"read error", "SETUP.FD", kMailerSetupSize, 1, 0, "Unable to read SETUP.FD!\n", 3},
      {"short, then the close fails", "SETUP.FD", 10, 0, 1,
       "Unable to read SETUP.FD!\nUnable to close SETUP.FD!\n", 6},
      {"read, then the close fails", "SETUP.FD", kMailerSetupSize, 0, 1,
       "Unable to close SETUP.FD!\n", 0},
  };
  for (const Case& c : cases) {
    // Messages and bells are compared exactly, so nothing may carry over from the case before.
    ResetProgramForSteps();
    // Removing a file that does not exist is no error, so this also works for the first case.
    std::filesystem::remove("SETUP.FD");
    if (c.file != nullptr) WriteFileBytes(c.file, whole.substr(0, c.size));
    TheHost.faults.read_fails_at = c.read_fails_at;
    // A value of 1 makes the first close fail and 0 none. After a short read the failing close
    // adds its own line and three more bells, 6 in all; after a good read it rings none.
    TheHost.faults.close_fails_at = c.close_fails_at;
    ConverterSettings settings;
    EXPECT_EQ(ReadSetup(settings, "."), kExitFailure) << c.what;
    EXPECT_EQ(TheHost.memory.messages, c.messages) << c.what;
    EXPECT_EQ(TheHost.memory.bells, c.bells) << c.what;
    // A failed open ends the run before the mode is set back.
    EXPECT_EQ(TheFiles.open_mode, c.file == nullptr ? 0x40 : 2) << c.what;
  }
}

TEST_F(MailerSetupTest, AnEmptyFolderPathLooksInTheRoot) {
  // "\SETUP.FD" is in the root directory, where a test puts no file: the
  // one in the current directory must not be taken instead.
  const std::string root_file = std::filesystem::path("/SETUP.FD").make_preferred().string();
  if (PathExists(root_file)) GTEST_SKIP() << "this machine has a " << root_file;
  // A whole, readable file: if the current directory were searched, the read would return normally
  // and the exit code below would be -1.
  WriteFileBytes("SETUP.FD", NoisyImage());
  ConverterSettings settings;
  EXPECT_EQ(ReadSetup(settings, ""), kExitFailure);
  EXPECT_EQ(TheHost.memory.messages, "Unable to access SETUP.FD!\n");
  // The path last tried on the host proves that the root was searched.
  EXPECT_EQ(DosLastHostPath(), root_file);
}

}  // namespace
