// The header banner.
#include "screen/header_banner.h"

#include "screen/box_glyphs.h"
#include "screen/console.h"
#include "screen/window_effects.h"
#include "text/string_helpers.h"

namespace {

// Builds the banner rows as texts of 80 columns and draws them one after another, leaving it to
// the wrap at the right edge to start the next row. A text that is too long therefore runs on and
// shifts the rows after it. The blue window has a seventh row so that the wrap after the bottom
// border does not scroll the banner.
constexpr int kInner = 78;  // columns between the sides

// Fills the 78 inner columns as 6 + 15 + 9 + 28 + 20.
Text ProgramLine(std::string_view program_name, std::string_view program_version) {
  Text exe = UpperCase(program_name);
  exe.append(".EXE(c)");
  Text row;
  row.push_back(kDoubleVertical);
  row.append("      ");
  row.append(PadString(exe, 15, true));
  row.append(" Version ");
  row.append(PadString(program_version, 28, false));
  row.append(PadString("", 20, false));
  row.push_back(kDoubleVertical);
  return row;
}

Text TitleLine(std::string_view title, std::string_view bbs_version) {
  Text text(title);
  text.append(" for K.Y.R. v");
  text.append(bbs_version);
  // Centring in 77 yields 78 columns, the full inner width.
  return SidedRow(CenterString(text, 77, true));
}

Text MakerLine(std::string_view release_date) {
  Text text("Released ");
  text.append(PadString(release_date, 9, false));
  text.append(" - free to use beside any Kyr BBS");
  return SidedRow(CenterString(text, 77, true));
}

}  // namespace

void HeaderBanner(std::string_view title, std::string_view program_name,
                  std::string_view bbs_version, std::string_view release_date,
                  std::string_view program_version) {
  constexpr bool kClear = true;
  SetWindow(kBlack, kWhite, 1, 1, kScreenColumns, kScreenRows, kClear);
  SetWindow(kBlue, kWhite, 1, 1, kScreenColumns, 7, kClear);
  ConsoleDraw(BoxRow(kDoubleTopLeft, kDoubleHorizontal, kInner, kDoubleTopRight));
  ConsoleDraw(ProgramLine(program_name, program_version));
  ConsoleDraw(BoxRow(kTeeRight, kSingleHorizontal, kInner, kTeeLeft));
  ConsoleDraw(TitleLine(title, bbs_version));
  ConsoleDraw(MakerLine(release_date));
  ConsoleDraw(BoxRow(kDoubleBottomLeft, kDoubleHorizontal, kInner, kDoubleBottomRight));

  // Wipes the blue spare row together with anything that ran on into it.
  ConsoleSetWindow(1, 7, 80, 7);
  ConsoleSetBackground(0);
  ConsoleClear();
  ConsoleSetWindow(1, 25, 80, 25);
  ConsoleSetTextColor(15);
  ConsoleClear();
  ConsolePause(1000);
}
