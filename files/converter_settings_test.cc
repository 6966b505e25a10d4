// Tests of ReadConfiguration and ReadDriveMappings: defaults, keywords and
// their values, DRIVE_ lines, and where the step's message lands.
#include "files/converter_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "failure/run_failure.h"
#include "files/files_state.h"
#include "files/share_mode.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/host_text.h"
#include "host/process.h"
#include "screen/console.h"
#include "tests/support/test_process.h"
#include "tests/support/test_support.h"

namespace {

// Runs ReadConfiguration and ReadDriveMappings on a real QORVIN.CFG in the current directory, then
// checks the settings, screen, messages and drive map they leave. Most tests go through
// ReadConfig, which writes the file, starts from a record full of old values and turns the outcome
// into a number: -1 when the call returned, kExitFailure when it ended the run. Screen, drive map,
// open mode and fault counters are globals, so loops whose cases could disturb each other call
// DosClearDrives or ResetProgramForSteps before each case.
class ConfigurationTest : public CleanSlateTest {};

// Every field holds something that no default or keyword would give it.
ConverterSettings Scribbled() {
  // A fresh record already holds empty texts and false switches, so a default the reader forgot to
  // set would go unnoticed. Starting from old values makes it show.
  ConverterSettings settings;
  settings.MessageDataDir.assign("X:\\OLD\\");
  settings.FolderPath.assign("X:\\OLDFD");
  settings.IncludeLocal = true;
  settings.IncludePassword = true;
  for (auto& origin : settings.Origins) origin.assign("old origin");
  for (bool& present : settings.UserPresent) present = true;
  for (auto& address : settings.Addresses) address.assign("9:9/9.9");
  return settings;
}

// The settings come back even when the run ended, so a test can look at both.
struct Outcome {
  int exit_code;
  ConverterSettings settings;
};

Outcome ReadConfig(const std::string& bytes) {
  WriteFileBytes("QORVIN.CFG", bytes);
  Outcome outcome{0, Scribbled()};
  outcome.exit_code = ExitCodeOf([&] {
    TakeConfigFile();
    ReadConfiguration(outcome.settings);
  });
  return outcome;
}

// Makes one comparable, printable type of the record's fixed strings, string views and screen
// rows, so EXPECT_EQ can take them in any mix.
std::string S(std::string_view text) { return std::string(text); }

// Marks screen rows with a glyph, so that what a step clears or keeps shows.
void FillRows(int first, int last, char glyph) {
  for (int row = first; row <= last; ++row)
    for (Cell& cell : TheHost.cells.cells[row - 1]) cell.glyph = static_cast<std::uint8_t>(glyph);
}

TEST_F(ConfigurationTest, KeywordsAndTheirValues) {
  std::string long_value(100, 'P');
  struct Case {
    const char* what;
    std::string cfg;
    std::string folder_path;
    bool local, password;
    // clang-format off
  } cases[] = {
      {"empty file", "", "C:\\FD", false, false},
      {"indented, lower case, doubled backslash: the value keeps its case",
       "   folder_path  d:\\mail\\fd\\\\   \r\n", "d:\\mail\\fd", false, false},
      {"a host path in mixed case", "FOLDER_PATH /srv/Bbs/Fd\r\n", "/srv/Bbs/Fd", false, false},
      {"nothing after the keyword", "FOLDER_PATH\r\n", "", false, false},
      {"root of a drive", "FOLDER_PATH C:\\\r\n", "C:", false, false},
      {"no separator recognised", "FOLDER_PATH=C:\\FD\r\n", "=C:\\FD", false, false},
      {"keyword run into its value", "FOLDER_PATHD:\\FD\r\n", "D:\\FD", false, false},
      {"spaces go before backslashes", "FOLDER_PATH C:\\FD \\\r\n", "C:\\FD ", false, false},
      {"value over 79 characters kept whole", "FOLDER_PATH " + long_value, long_value, false,
       false},
      {"value filling the line's 255 characters", "FOLDER_PATH " + std::string(243, 'Q'),
       std::string(243, 'Q'), false, false},
      {"last FOLDER_PATH wins", "FOLDER_PATH A:\\ONE\r\nFOLDER_PATH B:\\TWO\r\n", "B:\\TWO",
       false, false},
      {"tab inside the value kept", "FOLDER_PATH \tD:\\FD\r\n", "\tD:\\FD", false, false},
      {"switch with a word after it", "INCLUDE_LOCAL NO\r\n", "C:\\FD", true, false},
      {"switch run into more letters", "INCLUDE_LOCALS\r\n", "C:\\FD", true, false},
      {"password switch", "include_password\r\n", "C:\\FD", false, true},
      {"both switches", "INCLUDE_PASSWORD\r\nINCLUDE_LOCAL\r\n", "C:\\FD", true, true},
      {"blank and empty lines skipped", "     \r\n\r\nINCLUDE_LOCAL\r\n", "C:\\FD", true,
       false},
      {"comment", "%INCLUDE_LOCAL\r\n", "C:\\FD", false, false},
      {"indented comment", "   % INCLUDE_LOCAL\r\n", "C:\\FD", false, false},
      {"keyword behind a tab", "\tINCLUDE_LOCAL\r\n", "C:\\FD", false, false},
      {"keyword not at the start", "SET INCLUDE_LOCAL\r\nX FOLDER_PATH D:\\\r\n", "C:\\FD",
       false, false},
      {"unknown keyword", "FOLDER D:\\FD\r\nINCLUDE\r\n", "C:\\FD", false, false},
      {"nothing after a Ctrl-Z", "INCLUDE_LOCAL\r\n\x1AINCLUDE_PASSWORD\r\n", "C:\\FD", true,
       false},
      {"LF-only lines, as Linux editors write them",
       "% comment\nINCLUDE_LOCAL\nINCLUDE_PASSWORD\nFOLDER_PATH D:\\\n", "D:", true, true},
      {"CR LF, CR and LF mixed", "INCLUDE_LOCAL\rFOLDER_PATH E:\\X\r\nINCLUDE_PASSWORD\n",
       "E:\\X", true, true},
      {"last line without CR", "INCLUDE_LOCAL\r\nFOLDER_PATH E:\\X", "E:\\X", true, false},
      {"a byte order mark before the first line",
       "\xEF\xBB\xBF" "FOLDER_PATH D:\\FD\r\nINCLUDE_LOCAL\r\n", "D:\\FD", true, false},
      {"the same three bytes before a later line are text",
       "INCLUDE_LOCAL\r\n\xEF\xBB\xBF" "FOLDER_PATH D:\\FD\r\n", "C:\\FD", true, false},
      {"only 255 characters of a line count", std::string(260, ' ') + "INCLUDE_LOCAL\r\n",
       "C:\\FD", false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    Outcome outcome = ReadConfig(c.cfg);
    EXPECT_EQ(outcome.exit_code, -1) << c.what;
    EXPECT_EQ(S(outcome.settings.FolderPath), c.folder_path) << c.what;
    EXPECT_EQ(outcome.settings.IncludeLocal, c.local) << c.what;
    EXPECT_EQ(outcome.settings.IncludePassword, c.password) << c.what;
    EXPECT_EQ(TheHost.memory.messages, "") << c.what;
  }
}

// Only a line's first 255 characters count. A path cut there names another
// directory, so a FOLDER_PATH or DRIVE_ line longer than that ends the run
// as a failed read, with its line named; other long lines are harmless.
TEST_F(ConfigurationTest, APathLineLongerThanTheLimitIsRefused) {
  const std::string pad(300, ' ');
  struct Case {
    const char* what;
    std::string cfg;
    std::string reason;  // empty: the file is read
    bool local;
  } cases[] = {
      {"FOLDER_PATH", "INCLUDE_LOCAL\r\nFOLDER_PATH C:\\FD" + pad + "\\X\r\n",
       "line 2 longer than 255 characters", false},
      {"FOLDER_PATH in lower case, indented", "  folder_path" + pad + "C:\\FD\n",
       "line 1 longer than 255 characters", false},
      {"DRIVE_", "% one\n% two\nDRIVE_C /srv" + pad + "/bbs\n", "line 3 longer than 255 characters",
       false},
      {"a comment", "%" + pad + "\r\nINCLUDE_LOCAL\r\n", "", true},
      {"a switch with blanks after it", "INCLUDE_LOCAL" + pad + "\r\n", "", true},
      {"blanks in front of a keyword", pad + "FOLDER_PATH C:\\X\r\nINCLUDE_LOCAL\r\n", "", true},
      {"DRIVE_ with no letter", "DRIVE_1" + pad + "\r\nINCLUDE_LOCAL\r\n", "", true},
      {"exactly 255 characters", "FOLDER_PATH C:\\" + std::string(240, 'F') + "\r\n", "", false},
      // Blanks past the limit would be trimmed from the value anyway.
      {"a path followed by blanks", "FOLDER_PATH C:\\FD" + pad + "\r\nINCLUDE_LOCAL\r\n", "", true},
  };
  for (const Case& c : cases) {
    ResetProgramForSteps();
    Outcome outcome = ReadConfig(c.cfg);
    if (c.reason.empty()) {
      EXPECT_EQ(outcome.exit_code, -1) << c.what;
      EXPECT_EQ(TheHost.memory.messages, "") << c.what;
      EXPECT_EQ(outcome.settings.IncludeLocal, c.local) << c.what;
      continue;
    }
    EXPECT_EQ(outcome.exit_code, kExitFailure) << c.what;
    EXPECT_EQ(TheHost.memory.messages, "Unable to read QORVIN.CFG!\n") << c.what;
    EXPECT_EQ(TheFailure.noted.reason, std::string_view(c.reason)) << c.what;
    EXPECT_EQ(TheHost.faults.closes, 1) << c.what;
  }

  // The early pass maps no drive from such a line, and says nothing.
  ResetProgramForSteps();
  WriteFileBytes("QORVIN.CFG", "DRIVE_C /srv" + pad + "/bbs\nDRIVE_D /d\n");
  EXPECT_EQ(ExitCodeOf([] {
              TakeConfigFile();
              ReadDriveMappings();
            }),
            -1);
  EXPECT_EQ(S(DosDriveRoot('C')), "");
  EXPECT_EQ(S(DosDriveRoot('D')), "/d");
  EXPECT_EQ(TheHost.memory.messages, "");
}

// The file is read whole into a room of its own: one longer than that is
// refused as a failed read, unless a Ctrl-Z has ended its text within it.
TEST_F(ConfigurationTest, AFileLongerThanItsRoomIsRefused) {
  const std::string pad(kConfigFileCapacity, ' ');
  struct Case {
    const char* what;
    std::string cfg;
    bool refused;
  } cases[] = {
      {"one byte over", "INCLUDE_LOCAL\r\n" + pad.substr(15) + "\r", true},
      {"filling the room exactly", "INCLUDE_LOCAL\r\n" + pad.substr(15), false},
      {"over, but a Ctrl-Z within the room", "INCLUDE_LOCAL\r\n\x1A" + pad, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramForSteps();
    Outcome outcome = ReadConfig(c.cfg);
    if (!c.refused) {
      EXPECT_EQ(outcome.exit_code, -1);
      EXPECT_TRUE(outcome.settings.IncludeLocal);
      continue;
    }
    EXPECT_EQ(outcome.exit_code, kExitFailure);
    EXPECT_EQ(TheHost.memory.messages, "Unable to read QORVIN.CFG!\n");
    EXPECT_TRUE(HasText(TheFailure.noted.reason.view(), "longer than 1 MiB"));
    // The early pass maps nothing from a file not read, and says why.
    DosClearDrives();
    ReadDriveMappings();
    EXPECT_TRUE(HasText(DosUnmappedDriveReason(), "not read"));
  }
}

// A read that fails is kept for the configuration step, which reports it
// with the file's path and the system's reason after the window is set up.
TEST_F(ConfigurationTest, AFailedReadIsReportedAtTheStep) {
  WriteFileBytes("QORVIN.CFG", "INCLUDE_LOCAL\r\n");
  TheHost.faults.read_fails_at = 1;
  TheHost.faults.error = kDosReadFault;
  TakeConfigFile();
  TheHost.faults.read_fails_at = 0;
  EXPECT_EQ(TheHost.memory.messages, "");
  ConverterSettings settings;
  EXPECT_EQ(ExitCodeOf([&] { ReadConfiguration(settings); }), kExitFailure);
  EXPECT_EQ(TheHost.memory.messages, "Unable to read QORVIN.CFG!\n");
  EXPECT_EQ(TheHost.cells.window.y1, 8);
  EXPECT_EQ(TheFailure.noted.step, FailedStep::ReadConfiguration);
  EXPECT_EQ(TheFailure.noted.host_path.view(),
            std::filesystem::absolute("QORVIN.CFG").make_preferred().string());
  EXPECT_FALSE(TheFailure.noted.reason.empty());
  EXPECT_FALSE(settings.IncludeLocal);
  EXPECT_EQ(TheHost.faults.closes, 1);
}

TEST_F(ConfigurationTest, EveryOtherFieldGetsItsDefault) {
  // Sets two fields, so that the defaults are checked in a run where keywords were applied too.
  Outcome outcome = ReadConfig("FOLDER_PATH D:\\FD\r\nINCLUDE_LOCAL\r\n");
  ASSERT_EQ(outcome.exit_code, -1);
  const ConverterSettings& s = outcome.settings;
  EXPECT_EQ(S(s.MessageDataDir), "C:\\BBS\\DFILES\\");
  // Entry 0 of Origins and UserPresent is not used and so not checked; Addresses does use its
  // entry 0 and is checked from there.
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(s.Origins[i].empty()) << i;
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(s.UserPresent[i]) << i;
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(s.Addresses[i].empty()) << i;
}

TEST_F(ConfigurationTest, OpenFileGetsTheMessageWindowCleared) {
  FillRows(1, 25, 'X');
  ConsoleSetWindow(1, 25, 80, 25);

  ASSERT_EQ(ReadConfig("").exit_code, -1);
  EXPECT_EQ(TheHost.cells.window.x1, 1);
  EXPECT_EQ(TheHost.cells.window.y1, 8);
  EXPECT_EQ(TheHost.cells.window.x2, 80);
  EXPECT_EQ(TheHost.cells.window.y2, 24);
  EXPECT_EQ(TheHost.cells.text_color, 15);
  EXPECT_EQ(TheHost.cells.background, 0);
  EXPECT_EQ(TheHost.cells.cursor_x, 1);
  EXPECT_EQ(TheHost.cells.cursor_y, 8);
  for (int row = 1; row <= 25; ++row) {
    bool message_window = row >= 8 && row <= 24;
    EXPECT_EQ(S(ConsoleRowText(row)), std::string(80, message_window ? ' ' : 'X')) << row;
  }
  EXPECT_EQ(TheHost.cells.cells[7][0].text_color, 15);
  EXPECT_EQ(TheHost.cells.cells[23][79].background, 0);
}

TEST_F(ConfigurationTest, MissingFileIsReportedWhereTheBannerLeftTheWindow) {
  // The banner's rows and the message area hold text that must survive.
  FillRows(1, 24, 'B');
  ConsoleSetWindow(1, 25, 80, 25);

  ConverterSettings settings = Scribbled();
  int exit_code = ExitCodeOf([&] {
    TakeConfigFile();
    ReadConfiguration(settings);
  });
  EXPECT_EQ(exit_code, kExitFailure);
  EXPECT_EQ(TheHost.memory.messages, "Unable to locate QORVIN.CFG!\n");
  EXPECT_EQ(TheHost.memory.bells, 3);
  EXPECT_EQ(TheHost.cells.window.y1, 25);
  EXPECT_EQ(TheHost.cells.window.y2, 25);
  EXPECT_EQ(TheHost.cells.cursor_y, 25);
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(S(ConsoleRowText(row)), std::string(80, 'B')) << row;
  // No default was set before the failure.
  EXPECT_EQ(S(settings.FolderPath), "X:\\OLDFD");
  EXPECT_EQ(S(settings.MessageDataDir), "X:\\OLD\\");
  EXPECT_TRUE(settings.IncludeLocal);
  EXPECT_EQ(S(settings.Origins[1]), "old origin");
}

TEST_F(ConfigurationTest, ADirectoryNamedQorvinCfgCannotBeLocated) {
  std::filesystem::create_directory("QORVIN.CFG");
  ConverterSettings settings;
  EXPECT_EQ(ExitCodeOf([&] {
              TakeConfigFile();
              ReadConfiguration(settings);
            }),
            kExitFailure);
  EXPECT_EQ(TheHost.memory.messages, "Unable to locate QORVIN.CFG!\n");
}

TEST_F(ConfigurationTest, AFileHeldAgainstWritersIsRead) {
  HeldFile held;
  HoldAgainstWriters("QORVIN.CFG", held);
  ConverterSettings settings;
  EXPECT_EQ(ExitCodeOf([&] {
              TakeConfigFile();
              ReadConfiguration(settings);
            }),
            -1);
  EXPECT_EQ(TheHost.memory.messages, "");
}

TEST_F(ConfigurationTest, ALowerCaseFileNameIsFound) {
  WriteFileBytes("qorvin.cfg", "INCLUDE_LOCAL\r\n");
  ConverterSettings settings;
  EXPECT_EQ(ExitCodeOf([&] {
              TakeConfigFile();
              ReadConfiguration(settings);
            }),
            -1);
  EXPECT_TRUE(settings.IncludeLocal);
}

TEST_F(ConfigurationTest, DriveLinesMapDrivesWithTheirValueAsWritten) {
  struct Case {
    const char* what;
    std::string cfg;
    char letter;
    std::string root;
  } cases[] = {
      {"plain", "DRIVE_C /home/Sysop/Dos/C\r\n", 'C', "/home/Sysop/Dos/C"},
      {"indented, lower case keyword, spaces around", "   drive_d    /Mixed Case/Dir   \r\n", 'D',
       "/Mixed Case/Dir"},
      {"no space after the letter", "DRIVE_E/srv/E\r\n", 'E', "/srv/E"},
      {"a colon after the letter, as a drive is written", "DRIVE_H: /srv/H\r\n", 'H', "/srv/H"},
      {"the colon, and no space", "drive_i:/srv/I\r\n", 'I', "/srv/I"},
      {"only the first colon", "DRIVE_J::x\r\n", 'J', ":x"},
      {"last line wins", "DRIVE_F /one\r\nDRIVE_F /Two\r\n", 'F', "/Two"},
      {"a zero byte in the value: that line is ignored",
       std::string("DRIVE_G /good\r\nDRIVE_G /ba\0d\r\n", 30), 'G', "/good"},
  };
  for (const Case& c : cases) {
    DosClearDrives();
    Outcome outcome = ReadConfig(c.cfg);
    EXPECT_EQ(outcome.exit_code, -1) << c.what;
    EXPECT_EQ(S(DosDriveRoot(c.letter)), c.root) << c.what;
    // DRIVE_ lines are no keywords of their own for the other settings.
    EXPECT_EQ(S(outcome.settings.FolderPath), "C:\\FD") << c.what;
  }
}

// The whole file decides how its bytes are characters: UTF-8 when it
// begins with a byte order mark or is well-formed UTF-8 beyond ASCII, else
// code page 437, as a DOS editor wrote it; its DRIVE_ lines follow.
TEST_F(ConfigurationTest, TheWholeFileDecidesItsCharacterSet) {
  constexpr DosCharset kUtf8 = DosCharset::Host, kCp437 = DosCharset::Cp437;
  std::string long_comment(254, 'a');  // a comment, then é at columns 255 and 256
  long_comment[0] = '%';
  long_comment.append("\xC3\xA9\r\n");
  struct Case {
    const char* what;
    std::string cfg;
    DosCharset charset;
    // clang-format off
  } cases[] = {
      {"ASCII only", "FOLDER_PATH C:\\FD\r\nDRIVE_C /dos\r\n", kCp437},
      {"UTF-8 beyond ASCII", "FOLDER_PATH C:\\Caf\xC3\xA9\r\nDRIVE_C /D\xC3\xB6s\r\n", kUtf8},
      {"a byte order mark, ASCII after it", "\xEF\xBB\xBF" "FOLDER_PATH C:\\FD\r\n", kUtf8},
      {"a byte order mark decides even over a stray byte",
       "\xEF\xBB\xBF" "FOLDER_PATH C:\\Caf\x82\r\n", kUtf8},
      {"code page 437", "FOLDER_PATH C:\\Caf\x82\r\nDRIVE_C /D\x94s\r\n", kCp437},
      {"UTF-8 in a comment, code page 437 in the path",
       "% Caf\xC3\xA9\r\nFOLDER_PATH C:\\Caf\x82\r\n", kCp437},
      {"UTF-8 in a comment only", "% Caf\xC3\xA9\r\nDRIVE_C /dos\r\n", kUtf8},
      {"a character across the line's 255-character limit", long_comment, kUtf8},
      {"a character cut short by the end", "DRIVE_C /dos\r\n% \xC3", kCp437},
      {"an overlong form", "FOLDER_PATH C:\\\xC0\xAF\r\n", kCp437},
      {"bytes after a Ctrl-Z do not count", "FOLDER_PATH C:\\FD\r\n\x1A\xC3\xA9", kCp437},
      {"nor do they spoil it", "FOLDER_PATH C:\\Caf\xC3\xA9\r\n\x1A\x82", kUtf8},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (bool alone : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (alone ? ", DRIVE_ lines alone" : ""));
      DosClearDrives();
      if (alone) {
        WriteFileBytes("QORVIN.CFG", c.cfg);
        TakeConfigFile();
        ReadDriveMappings();
      } else {
        Outcome outcome = ReadConfig(c.cfg);
        ASSERT_EQ(outcome.exit_code, -1);
        EXPECT_EQ(outcome.settings.ConfigCharset, c.charset);
      }
      // The drive's directory as the host has it, in the file's charset.
      std::size_t at = c.cfg.find("DRIVE_C ");
      if (at == std::string::npos) continue;
      std::string value = c.cfg.substr(at + 8, c.cfg.find('\r', at) - at - 8);
      char buffer[64];
      std::string_view expected;
      ASSERT_TRUE(DosTextToHost(value, c.charset, buffer, sizeof buffer, &expected));
      EXPECT_EQ(S(DosDriveRoot('C')), S(expected));
    }
  }
}

TEST_F(ConfigurationTest, DriveLinesThatNameNoLetterAreIgnored) {
  for (const char* cfg : {"DRIVE_1 /x\r\n", "DRIVE_\r\n", "% DRIVE_C /x\r\n", "\tDRIVE_C /x\r\n",
                          "X DRIVE_C /x\r\n"}) {
    DosClearDrives();
    ASSERT_EQ(ReadConfig(cfg).exit_code, -1) << cfg;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      EXPECT_EQ(S(DosDriveRoot(letter)), "") << cfg << letter;
  }
}

TEST_F(ConfigurationTest, DriveMappingsAreTakenSilentlyAndAloneBeforehand) {
  WriteFileBytes("QORVIN.CFG", "FOLDER_PATH D:\\FD\r\nDRIVE_C  /Bbs/Root \r\n");
  ConsoleSetWindow(1, 1, 80, 24);
  TakeConfigFile();
  ReadDriveMappings();
  EXPECT_EQ(S(DosDriveRoot('C')), "/Bbs/Root");
  EXPECT_EQ(TheHost.cells.window.y1, 1);
  EXPECT_EQ(TheHost.cells.window.y2, 24);
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(TheFiles.open_mode, 2);
}

TEST_F(ConfigurationTest, DriveMappingsSkipAByteOrderMark) {
  WriteFileBytes("QORVIN.CFG",
                 "\xEF\xBB\xBF"
                 "DRIVE_C /Bbs/Root\r\n");
  TakeConfigFile();
  ReadDriveMappings();
  EXPECT_EQ(S(DosDriveRoot('C')), "/Bbs/Root");
}

TEST_F(ConfigurationTest, DriveMappingsWithoutAFileSayNothing) {
  EXPECT_EQ(ExitCodeOf([] {
              TakeConfigFile();
              ReadDriveMappings();
            }),
            -1);
  EXPECT_EQ(TheHost.memory.messages, "");
  EXPECT_EQ(S(DosDriveRoot('C')), "");
}

TEST_F(ConfigurationTest, TheFileIsClosedAndTheOpenModeRestored) {
  WriteFileBytes("QORVIN.CFG", "INCLUDE_LOCAL\r\n");
  ConverterSettings settings;
  ASSERT_EQ(ExitCodeOf([&] {
              TakeConfigFile();
              ReadConfiguration(settings);
            }),
            -1);
  EXPECT_EQ(TheHost.faults.opens, 1);
  EXPECT_EQ(TheHost.faults.closes, 1);
  EXPECT_EQ(TheFiles.open_mode, 2);
}

}  // namespace
