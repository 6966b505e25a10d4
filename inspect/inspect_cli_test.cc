// Tests of the built qorvin-inspect as scripts and terminals meet it: 79
// columns, --check and its statuses, the change count, the lines that must
// not look like failures, and bad options. (Lost output and the locale,
// which a POSIX shell sets up, are in inspect_cli-posix_test.cc.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/host_text.h"
#include "inspect/escape.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"

namespace {

namespace fs = std::filesystem;

TEST(InspectOutput, EveryLineFitsSeventyNineColumnsAndNothingIsLost) {
  ScopedTempDir dir;
  // A root deep enough that its host paths are longer than a line.
  const std::string deep = std::string(50, 'd');
  // The part below the temporary directory is 94 characters long by itself, so the root is over 79
  // columns wherever that directory lies. The blanks in it are places where a careless wrap would
  // break the path.
  std::string root = HostPath(dir.path + "/" + deep + "/with blanks " + std::string(30, 'e'));
  fs::create_directories(root);
  TreeFiles files = StandardTree(root);
  std::vector<FixtureBoard> boards;
  FixtureBoard controls = NetOneBoard();
  controls.name = std::string(64, '\x01');  // 128 columns as ^A
  controls.message_path = "C:\\" + std::string(60, 'M');
  boards.push_back(controls);
  FixtureBoard long_origin = NetOneBoard();
  long_origin.name = "Programmers' Corner: C, Pascal and Assembler Talk, every day";
  long_origin.origin_line = std::string(30, 'o') + " " + std::string(44, 'p');
  long_origin.message_path = "C:\\MSG\\WITH SPACES\\AND MORE";
  boards.push_back(long_origin);
  FixtureBoard odd = NetOneBoard();
  odd.base_type = 7;
  boards.push_back(odd);
  files[kBoardsPath] = Boards(boards);
  WriteTree(root, files);
  // This run writes the FOLDER.FD that the later reports compare with. It must come before the
  // rename, or there would be no old title to show beside the new one.
  ASSERT_EQ(RunQorvin(root, {"BBS"}).exit_code, 0);
  // And a change, so that the changes are shown field by field.
  boards[1].name = "Renamed " + std::string(38, 'r');
  WriteTree(root, {{kBoardsPath, Boards(boards)}});

  const std::vector<std::string> forms[] = {
      {"BBS"},
      {"--ascii", "BBS"},
      {"--file", kBoardsPath},
      {"--file", kFolderPath},
      {"--file", kSetupPath},
      {"--file", kStatusPath},
  };
  for (const std::vector<std::string>& args : forms) {
    QorvinRun run = RunInspect(root, args);
    ASSERT_EQ(run.exit_code, 0) << args[0] << ": " << run.err;
    for (const std::string& line : ReportLines(run.out)) {
      if (DisplayWidth(line) <= 79) continue;
      // Only a host path may be wider, and then alone on its line.
      EXPECT_EQ(line.rfind(root, 0), 0u) << args.back() << ": " << line;
      EXPECT_FALSE(HasText(line, "  ")) << args.back() << ": " << line;
      EXPECT_EQ(line.find(" (", root.size()), std::string::npos) << args.back() << ": " << line;
    }
  }
  QorvinRun report = RunInspect(root, {"BBS"});
  std::string flat = Flattened(report.out);
  std::string unbroken;
  // The 64 control characters take 128 columns as ^A, so the name has to be broken somewhere
  // inside. Dropping the blanks and line feeds joins the pieces again whatever the indent; this
  // works because the name itself holds no blank.
  for (char c : report.out)
    if (c != ' ' && c != '\n') unbroken.push_back(c);
  EXPECT_TRUE(HasText(unbroken, "\"" + VisibleCp437(controls.name, OutputCharset::Utf8) + "\""));
  EXPECT_TRUE(HasText(flat, "the board's: \"" + long_origin.origin_line + "\")"));
  EXPECT_TRUE(HasText(flat, "Programmers' Corner: C, Pascal and Assem"));
  EXPECT_TRUE(HasText(flat, "left out base type 7 is not converted (only 1 path, 2 number)"));
  // A title keeps 40 characters of the board's name. "Programmers' Corner: C, Pascal and Assem" is
  // exactly 40; "Renamed " and 38 r make 46, of which 8 + 32 remain.
  EXPECT_TRUE(HasText(flat, "title: \"Programmers' Corner: C, Pascal and Assem\" -> \"Renamed " +
                                std::string(32, 'r') + "\""))
      << report.out;
  // A host path is never broken, even where it holds blanks.
  for (const std::string& line : ReportLines(report.out)) {
    // The row of d's stands near the front of the root and marks a line that holds a host path. If
    // the path were broken at a blank, that line would lack the rest of the root.
    if (line.find(deep) != std::string::npos) {
      EXPECT_TRUE(HasText(line, root)) << line;
    }
  }
}

// --check: nothing printed, and the status says what a run would do; the
// run then does just that.
TEST(InspectCheck, StatusSaysWhetherARunWouldChangeFolderFd) {
  using Prepare = std::function<void(const std::string& root)>;
  auto board_file = [](std::vector<FixtureBoard> boards) {
    // The boards are captured by value because the returned function runs long after this call has
    // ended; a reference to the parameter would dangle by then.
    return [boards](const std::string& root) { WriteTree(root, {{kBoardsPath, Boards(boards)}}); };
  };
  struct Case {
    const char* what;
    Prepare prepare;  // after a first run
    int status;
  };
  FixtureBoard renamed = NetOneBoard();
  renamed.name = "Renamed";
  // Status 0 means that a run would leave the tree as it is, 3 that it would change it, and 1 that
  // it would fail. The bytes of the file decide, not just its records and texts: one byte behind
  // the last record is enough for 3.
  const Case cases[] = {
      {"FOLDER.FD as a run writes it", nullptr, 0},
      {"no FOLDER.FD yet", [](const std::string& root) { fs::remove(root + "/" + kFolderPath); },
       3},
      {"a board renamed", board_file({renamed, LocalBoard(), NetTwoBoard(), RetiredBoard()}), 3},
      {"two boards swapped",
       board_file({NetTwoBoard(), LocalBoard(), NetOneBoard(), RetiredBoard()}), 3},
      {"bytes after the last record",
       [](const std::string& root) {
         WriteFileBytes(root + "/" + kFolderPath, ReadFileBytes(root + "/" + kFolderPath) + "x");
       },
       3},
      {"other bytes after a text's zero",
       [](const std::string& root) {
         std::string image = ReadFileBytes(root + "/" + kFolderPath);
         // An XOR with a value other than zero changes the byte whatever it was, so the image
         // surely differs from the one the run wrote.
         image[kTitleOffset + 40] ^= 0x55;
         WriteFileBytes(root + "/" + kFolderPath, image);
       },
       3},
      {"SETUP.FD missing", [](const std::string& root) { fs::remove(root + "/" + kSetupPath); }, 1},
  };
  for (const Case& c : cases) {
    // Each case gets a tree of its own, since its preparation and the run at the end both change
    // files.
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
    if (c.prepare) c.prepare(dir.path);
    // Taken after the preparation, this one snapshot serves twice: --check must leave the tree
    // equal to it, and the real run is then measured against it.
    auto before = SnapshotTree(dir.path);
    QorvinRun check = RunInspect(dir.path, {"--check", "BBS"});
    EXPECT_EQ(check.exit_code, c.status) << c.what << ": " << check.err;
    EXPECT_EQ(check.out, "") << c.what;
    // Even the case with status 1 prints no message; a script learns of the failure from the
    // status alone.
    EXPECT_EQ(check.err, "") << c.what;
    EXPECT_EQ(SnapshotTree(dir.path), before) << c.what;

    QorvinRun run = RunQorvin(dir.path, {"BBS"});
    // Status 3 belongs to --check only: the run that writes the change ends with 0. A run that
    // fails must also leave the tree untouched, which the comparison below covers.
    EXPECT_EQ(run.exit_code, c.status == 1 ? 1 : 0) << c.what;
    bool changed = SnapshotTree(dir.path) != before;
    EXPECT_EQ(changed, c.status == 3) << c.what;
  }
  QorvinRun usage = RunInspect(".", {"--check"});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_EQ(usage.out, "");
}

TEST(InspectReport, ChangesEndWithTheirCounts) {
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
  FixtureBoard renamed = NetOneBoard();
  renamed.name = "Renamed";
  FixtureBoard added = NetOneBoard();
  added.message_path = "C:\\MSG\\ADDED";
  // The new board has its own message path and counts as added; the renamed one keeps its path and
  // so is matched with its old folder as changed. NetTwoBoard is gone, hence removed. The local
  // and the retired board yield no folder and enter no count. A board put in front does not make
  // the next one moved.
  WriteTree(dir.path, {{kBoardsPath, Boards({added, renamed, LocalBoard(), RetiredBoard()})}});
  QorvinRun report = RunInspect(dir.path, {"BBS"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  EXPECT_TRUE(EndsWith(report.out,
                       "\n  1 added, 1 removed, 1 changed, 0 moved, 0 unchanged\n"
                       "\nRun `qorvin BBS` to write these changes.\n"))
      << report.out;

  // With the standard list back, the boards agree with the FOLDER.FD of the run above; the 2
  // unchanged folders are those of NetOneBoard and NetTwoBoard.
  WriteTree(dir.path, StandardTree(dir.path));
  report = RunInspect(dir.path, {"BBS"});
  EXPECT_TRUE(EndsWith(report.out,
                       "  none: the same folders, in the same order\n"
                       "  0 added, 0 removed, 0 changed, 0 moved, 2 unchanged\n"
                       "\nFOLDER.FD is up to date.\n"))
      << report.out;
}

TEST(InspectReport, WhatDoesNotMatterDoesNotLookLikeAFailure) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  FixtureBoard missing = NetOneBoard();
  missing.message_path = "C:\\NOWHERE\\NET1";
  files[kBoardsPath] = Boards({missing});
  files.erase("BBS/ALT/MBOARDS.DAT");
  WriteTree(dir.path, files);
  QorvinRun report = RunInspect(dir.path, {"BBS"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  // The alternate board directory is not asked for.
  EXPECT_TRUE(HasText(Flattened(report.out),
                      " " + HostPath(dir.path + "/BBS/ALT") + " (not used) "))
      << report.out;
  // The missing message directory, said once, as what it is.
  EXPECT_TRUE(HasText(Flattened(report.out),
                      "not there yet: " + HostPath(dir.path + "/NOWHERE") + " is missing"))
      << report.out;
  // The whole report is searched, so neither the unused alternate nor the missing message
  // directory may be worded this way anywhere.
  EXPECT_FALSE(HasText(report.out, "not found")) << report.out;

  // Asked for and taken, the alternate is a path like any other.
  ScopedTempDir alt;
  files = StandardTree(alt.path);
  FixtureStatus status = TreeStatus();
  status.use_alt = 1;
  files[kStatusPath] = StatusDatImage(status);
  // The copy must come before the erase. With the usual list gone, the alternate is the only one
  // that can be found.
  files["BBS/ALT/MBOARDS.DAT"] = files[kBoardsPath];
  files.erase(kBoardsPath);
  WriteTree(alt.path, files);
  report = RunInspect(alt.path, {"BBS"});
  EXPECT_TRUE(HasText(Flattened(report.out),
                      HostPath(alt.path + "/BBS/ALT/MBOARDS.DAT") + " (found)"))
      << report.out;
}

// Each directory text is shown as the text its origin makes of its bytes,
// beside the host path of the file in it: StatusDir from the command line as the
// host's own text, the board directory from STATUS.DAT in code page 437
// even where its bytes (C3 A9, "├⌐") could pass for UTF-8 ("é").
TEST(InspectReport, ShowsEachDosPathInTheCharacterSetOfItsOrigin) {
  ScopedTempDir dir;
  TreeFiles files = StandardTree(dir.path);
  FixtureStatus status = TreeStatus();
  status.board_list_dir = "C:\\P5\\\xC3\xA9\\";
  files[kStatusPath] = StatusDatImage(status);
  files["P5/DOS/MBOARDS.DAT"] = files[kBoardsPath];
  files.erase(kBoardsPath);
  WriteTree(dir.path, files);
  // The directory DOS named, as the host names it.
  char buffer[16];
  std::string_view dos_name;
  // The expected name comes from the program's own conversion, so the test holds whatever form the
  // host gives to these two bytes.
  ASSERT_TRUE(DosTextToHost("\xC3\xA9", DosCharset::Cp437, buffer, sizeof buffer, &dos_name));
  const std::string host_name(dos_name);
  auto u8 = [](const std::string& text) {
    // A path made from a u8string is read as UTF-8 on every host; from a plain string, Windows
    // would take the bytes in its own code page.
    return fs::path(std::u8string(text.begin(), text.end()));
  };
  // The relative names need the root of the tree as the current directory. The files were written
  // under plain ASCII names first and get their real ones only here.
  fs::rename("P5/DOS", fs::path("P5") / u8(host_name));
  fs::rename("BBS", u8("B\xC3\xA4"
                       "bs"));  // "Bäbs"
  const std::string boards_host = HostPath(dir.path + "/P5/") + host_name +
                                  HostPath("/MBOARDS.DAT");

  // --utf8 fixes the character set of the report, so the texts expected below do not depend on the
  // locale the tests run in.
  QorvinRun report = RunInspect(dir.path, {"--utf8",
                                           "B\xC3\xA4"
                                           "bs"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  std::string flat = Flattened(report.out);
  EXPECT_TRUE(HasText(flat,
                      "StatusDir \"B\xC3\xA4"
                      "bs\""))
      << report.out;
  EXPECT_TRUE(HasText(flat,
                      "MBOARDS.DAT in MessageDataDir \"C:\\P5\\\xE2\x94\x9C\xE2\x8C\x90\\\" "
                      "(the one qorvin reads) " +
                          boards_host + " (found)"))
      << report.out;

  QorvinRun json = RunInspect(dir.path, {"--json",
                                         "B\xC3\xA4"
                                         "bs"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  JsonValue doc = ReadJson(json.out);
  EXPECT_EQ(doc["status_dir"].text,
            "B\xC3\xA4"
            "bs");
  EXPECT_EQ(doc["settings"]["config_charset"].text, "cp437");
  bool seen = false;
  for (const JsonValue& path : doc["paths"].items) {
    if (path["role"].text == "STATUS.DAT") {
      EXPECT_EQ(path["charset"].text, "utf-8");
    }
    if (path["role"].text != "MBOARDS.DAT") continue;
    seen = true;
    EXPECT_EQ(path["dos_path"].text, "C:\\P5\\\xE2\x94\x9C\xE2\x8C\x90\\MBOARDS.DAT");
    EXPECT_EQ(path["charset"].text, "cp437");
    EXPECT_EQ(path["host_path"].text, boards_host);
    EXPECT_EQ(path["dos_status"].number, 0);
  }
  // Without this flag the loop would pass even if no path had the role MBOARDS.DAT.
  EXPECT_TRUE(seen) << json.out;
}

TEST(InspectOptions, AnUnknownOptionGetsTwoLinesAndStatusTwo) {
  // The message names the option without its value: "--bogus=1" is reported as '--bogus'. An
  // option is refused before or after the directory alike.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--x"}, "--x"},
      {{"BBS", "--bogus=1"}, "--bogus"},
      {{"-q", "BBS"}, "-q"},
  };
  for (const auto& [args, name] : cases) {
    QorvinRun run = RunInspect(".", args);
    EXPECT_EQ(run.exit_code, 2) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err,
              "qorvin-inspect: unknown option '" + name + "'\nTry 'qorvin-inspect --help'.\n");
  }
  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  QorvinRun joined = RunInspect(dir.path, {"--json", "--file=" + std::string(kBoardsPath)});
  EXPECT_EQ(joined.exit_code, 0) << joined.err;
  // Both spellings of --file must give the same bytes, so the joined form needs no expected text
  // of its own.
  EXPECT_EQ(joined.out, RunInspect(dir.path, {"--json", "--file", kBoardsPath}).out);
}

}  // namespace
