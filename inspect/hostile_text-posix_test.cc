// Tests that hostile texts in the files and in host paths (escape
// sequences, control characters, C1 codes) come out of qorvin-inspect as
// harmless visible text in every form, and exactly in JSON.
#include <gtest/gtest.h>

#include <filesystem>

#include "inspect/escape.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"

namespace {

namespace fs = std::filesystem;

// Clears the screen, sets the window title, rings, moves the cursor, hides
// text; 0x9B is the 8-bit CSI of some terminals.
// clang-format off
const std::string kHostileNames[] = {
    "\x1B[2J\x1B]0;owned\x07 Clear",
    "\x9B" "31mRed\x9B" "0m",
    "Line\r\nBreak\bBack\tTab",
    std::string("Nul\0Del\x7F", 8),
    "\x03\x1B" "[8mColour code eats ESC",
    "\x1B" "P" "device control\x1B\\",
};
// clang-format on

// Whether a terminal would act on some byte: C0 but the line feed, DEL, a
// C1 control in UTF-8, a bidirectional override or isolate (U+202A to
// U+202E, U+2066 to U+2069), or a byte that is no valid UTF-8.
std::string FirstControl(const std::string& out) {
  auto at = [&out](std::size_t i) {
    return i < out.size() ? static_cast<unsigned char>(out[i]) : 0;
  };
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c == '\n') continue;
    if (c < 0x20 || c == 0x7F) return "control " + std::to_string(c) + " at " + std::to_string(i);
    if (c == 0xC2 && at(i + 1) < 0xA0) return "C1 control at " + std::to_string(i);
    if (c == 0xE2 && ((at(i + 1) == 0x80 && at(i + 2) >= 0xAA && at(i + 2) <= 0xAE) ||
                      (at(i + 1) == 0x81 && at(i + 2) >= 0xA6 && at(i + 2) <= 0xA9)))
      return "bidirectional control at " + std::to_string(i);
  }
  if (HostToUtf8Text(out) != out) return "invalid UTF-8";
  return "";
}

bool AllPrintableAscii(const std::string& out) {
  for (char c : out)
    if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
  return true;
}

TEST(HostileText, ComesOutHarmlessInEveryForm) {
  ScopedTempDir dir;
  // The tree itself lies in a directory whose name is hostile too: a C1
  // control and a right-to-left override in UTF-8 beside the rest.
  std::string root = dir.path +
                     "/evil\x1B[31m\x9B"
                     "dir\xC2\x9B"
                     "2J\xE2\x80\xAE"
                     "gpj";
  fs::create_directories(root);
  TreeFiles files = StandardTree(root);
  std::vector<FixtureBoard> boards;
  for (const std::string& name : kHostileNames) {
    FixtureBoard board = NetOneBoard();
    board.name = name;
    board.message_path = "C:\\MSG\\" + name.substr(0, 20);
    board.origin_line = name;
    boards.push_back(board);
  }
  files[kBoardsPath] = Boards(boards);
  WriteTree(root, files);
  ASSERT_EQ(RunQorvin(root, {"BBS"}).exit_code, 0);

  const std::vector<std::string> forms[] = {
      {"BBS"},
      {"--ascii", "BBS"},
      {"--json", "BBS"},
      {"--file", kBoardsPath},
      {"--file", kBoardsPath, "--ascii"},
      {"--file", kBoardsPath, "--json"},
      {"--file", kFolderPath},
      {"--file", kFolderPath, "--json"},
      {"--file", root + "/\x1B]0;x\x07/MBOARDS.DAT"},
      {"--bogus\x1B[2J"},
  };
  for (const std::vector<std::string>& args : forms) {
    QorvinRun run = RunInspect(root, args);
    std::string what = VisibleHost(args[0] + " " + args.back(), OutputCharset::Ascii);
    EXPECT_NE(run.out + run.err, "") << what;
    EXPECT_EQ(FirstControl(run.out), "") << what;
    EXPECT_EQ(FirstControl(run.err), "") << what;
    bool ascii = std::find(args.begin(), args.end(), "--ascii") != args.end();
    if (ascii) {
      EXPECT_TRUE(AllPrintableAscii(run.out)) << what;
    }
  }

  // JSON holds the exact texts: the bytes can be had back from it.
  QorvinRun json = RunInspect(root, {"--json", "BBS"});
  JsonValue j = ReadJson(json.out);
  ASSERT_EQ(j["boards"].items.size(), std::size(kHostileNames));
  for (std::size_t i = 0; i < std::size(kHostileNames); ++i) {
    EXPECT_EQ(j["boards"][i]["name"].text, Cp437ToUtf8Text(kHostileNames[i])) << i;
    EXPECT_EQ(j["boards"][i]["origin_line"].text, Cp437ToUtf8Text(kHostileNames[i])) << i;
  }
  EXPECT_EQ(j["current_dir"].text, HostToUtf8Text(root));

  // The visible form of the raw name shows the colour code as ^C.
  QorvinRun text = RunInspect(root, {"BBS"});
  EXPECT_TRUE(HasText(text.out, "\"^C^[[8mColour code eats ESC\"")) << text.out;
  EXPECT_TRUE(HasText(text.out, "^[[2J^[]0;owned^G Clear"));
}

}  // namespace
