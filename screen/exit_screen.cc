// The exit screen.
#include "screen/exit_screen.h"

#include <cstdlib>
#include <ctime>

#include "host/documents.h"
#include "screen/box_glyphs.h"
#include "screen/console.h"
#include "screen/window_effects.h"
#include "text/string_helpers.h"

namespace {

constexpr int kInner = 72;  // columns between the sides of the box
constexpr std::uint8_t kEsc = 27;

// The red box with its black shadow to the right, opened at once and
// shrunk away over a black screen that is then cleared.
constexpr Rect kBox = {3, 2, 76, 22};
constexpr Rect kPromptRow = {3, 22, 76, 22};
constexpr Rect kWholeScreen = {1, 1, kScreenColumns, kScreenRows};
constexpr bool kWithShadow = true;
constexpr bool kShadowRight = true;
constexpr bool kAnimateOpening = false;
constexpr std::uint8_t kOpeningStepMs = 50;
constexpr bool kClearScreenAfterClosing = true;
constexpr std::uint8_t kClosingStepMs = 30;

// The maker's contact block, rows 6 and 8 to 19, each padded to 72 columns;
// the rows that name documents are the platform's, as its package holds
// them (empty here).
constexpr std::string_view kContactBlock[13] = {
    " QORVIN keeps the mail processor's folders in step with the BBS boards.",
    " Every run writes FOLDER.FD anew from MBOARDS.DAT; the previous file",
    " stays untouched until the new one is complete and safely on disk.",
    "",
    "",  // kDocumentsRow
    " Preview a run:  qorvin-inspect DIR shows each board and what changes",
    "",
    "",  // kFailedRunRows
    "",
    "",
    "",
    " Thank you for running QORVIN.",
    "",
};
constexpr int kDocumentsIndex = 4, kFailedRunIndex = 7;

constexpr bool FitsTheBox() {
  for (std::string_view line : kContactBlock)
    if (line.size() > kInner) return false;
  return true;
}
static_assert(FitsTheBox());

std::string_view ContactRow(int index) {
  if (index == kDocumentsIndex) return kDocumentsRow;
  if (index == kFailedRunIndex || index == kFailedRunIndex + 1)
    return kFailedRunRows[index - kFailedRunIndex];
  return kContactBlock[index];
}

Text ProgramLine(std::string_view program_name, std::string_view program_version,
                 std::string_view bbs_version) {
  Text exe(program_name);
  exe.append(".EXE(c)");
  Text kyr("For Kyr v");
  kyr.append(bbs_version);
  Text row;
  row.push_back(kDoubleVertical);
  row.push_back(' ');
  row.append(PadString(exe, 15, false));
  row.append("Version ");
  row.append(PadString(program_version, 4, false));
  row.append(PadString("", 25, false));
  row.append(PadString(kyr, 18, true));
  row.push_back(' ');
  row.push_back(kDoubleVertical);
  return row;
}

// The maker's line: 53 columns of text around the centred date.
constexpr std::string_view kMakerOpening = "   A tool for Kyr sysops, released";
constexpr std::string_view kMakerClosing = "by the QORVIN team ";
static_assert(kMakerOpening.size() + kMakerClosing.size() == 53);

Text MakerLine(std::string_view release_date) {
  Text text(kMakerOpening);
  text.append(CenterString(release_date, 18, true));
  text.append(kMakerClosing);
  return SidedRow(text);
}

Text BlankRow() { return SidedRow(PadString("", kInner, false)); }

void DrawBox(std::string_view program_name, std::string_view release_date,
             std::string_view program_version, std::string_view bbs_version) {
  ConsoleDraw(BoxRow(kDoubleTopLeft, kDoubleHorizontal, kInner, kDoubleTopRight));
  ConsoleDraw(ProgramLine(program_name, program_version, bbs_version));
  ConsoleDraw(MakerLine(release_date));
  ConsoleDraw(BlankRow());
  ConsoleDraw(SidedRow(PadString(ContactRow(0), kInner, false)));
  ConsoleDraw(BlankRow());
  for (int i = 1; i < 13; ++i) ConsoleDraw(SidedRow(PadString(ContactRow(i), kInner, false)));
  ConsoleDraw(BlankRow());
  ConsoleDraw(BoxRow(kDoubleBottomLeft, kDoubleHorizontal, kInner, kDoubleBottomRight));
}

// A key is looked for this often, so that the screen answers it at once;
// the cursor is hidden again at each full second.
constexpr unsigned kKeyCheckMs = 50;
constexpr int kChecksPerSecond = 1000 / kKeyCheckMs;

void WaitOneCheck(int check) {
  if (check % kChecksPerSecond == 0) HideCursor();
  ConsolePause(kKeyCheckMs);
}

// Until a key is pending or `limit` seconds have passed; true when the limit
// was reached (a key that came in that last check stays unread).
bool WaitForKey(std::uint8_t limit) {
  const int checks = limit * kChecksPerSecond;
  for (int check = 0;;) {
    WaitOneCheck(check);
    if (++check >= checks) return true;
    if (ConsoleKeyPending()) return false;
  }
}

void Pause() {
  ConsoleSetWindow(kPromptRow.x1, kPromptRow.y1, kPromptRow.x2, kPromptRow.y2);
  ConsoleSetTextColor(kLightGreen);
  ConsoleDraw(CenterString("Any key = exit", kInner, true));
  int check = 0;
  do WaitOneCheck(check++);
  while (!ConsoleKeyPending());
}

}  // namespace

std::uint8_t ExitTimeout(std::uint8_t seconds) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (seconds != 0) return seconds;
  return static_cast<std::uint8_t>(1 + std::rand() % 90);
}

void ExitScreen(std::string_view program_name, std::string_view release_date,
                std::string_view program_version, std::string_view bbs_version,
                std::uint8_t timeout) {
  FillScreen(kDarkGrey, kGreen);
  ExplodeWindow(kRed, kBlack, kWhite, kBox.x1, kBox.y1, kBox.x2, kBox.y2, kWithShadow, kShadowRight,
                kAnimateOpening, kOpeningStepMs);
  DrawBox(program_name, release_date, program_version, bbs_version);
  ConsoleSetTextColor(kLightGreen);
  ConsoleDraw(CenterString("Any key = exit, <ESC> = pause, or wait for timeout....", kInner, true));

  bool timed_out = WaitForKey(ExitTimeout(timeout));
  if (!timed_out && ConsoleReadKey() == kEsc) Pause();

  const Rect& all = kWholeScreen;
  ImplodeWindow(kRed, kBlack, kWhite, kBlack, all.x1, all.y1, all.x2, all.y2, kWithShadow,
                kShadowRight, kClearScreenAfterClosing, kClosingStepMs);
  ShowCursor();
  ClearWindow(kBlack, kWhite, all.x1, all.y1, all.x2, all.y2);
}
