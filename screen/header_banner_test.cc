// Tests of the header banner: rows, colours, run-on, hold and end state.
#include "screen/header_banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/console_memory.h"
#include "host/host_state.h"
#include "screen/console.h"
#include "tests/support/screen_support.h"
#include "tests/support/test_support.h"

namespace {

const std::string kSide = Glyphs(186);
// Each full row is 1 + 78 + 1 = 80 characters. The run-on test relies on this when it joins the
// rows into one stream.
const std::string kTopRow = Glyphs(201) + Glyphs(205, 78) + Glyphs(187);
const std::string kRuleRow = Glyphs(199) + Glyphs(196, 78) + Glyphs(182);
const std::string kBottomRow = Glyphs(200) + Glyphs(205, 78) + Glyphs(188);

struct HeaderBannerTest : CleanSlateTest {
  void SetUp() override {
    CleanSlateTest::SetUp();
    PaintScreen('#', 3, 5);  // whatever the screen held before
    SnapshotAtPauses();
  }
};

// The order of arguments differs from HeaderBanner's: the date comes before the version, so that
// tests can leave off the ones they do not vary. The BBS version is fixed, as it is part of the
// expected title row.
void Banner(std::string_view title, std::string_view name = "QORVIN",
            std::string_view release_date = "29 September 93", std::string_view version = "1.0") {
  HeaderBanner(title, name, "2.6f1", release_date, version);
}

// The maker's line, row 5: its text centred in 78 columns between the sides.
void ExpectMakerLine(const Console& screen, const std::string& date_as_shown) {
  std::string row = RowText(screen, 5);
  ASSERT_EQ(row.substr(0, 1), kSide);
  ASSERT_EQ(row.substr(79), kSide);
  std::string inner = row.substr(1, 78);
  std::size_t first = inner.find_first_not_of(' ');
  std::size_t last = inner.find_last_not_of(' ');
  ASSERT_NE(first, std::string::npos);
  // The inner text has indexes 0 to 77, so 77 - last is the number of blanks behind it. An odd
  // blank goes in front: 7 blanks are split 4 and 3.
  std::size_t front = first, back = 77 - last;
  EXPECT_TRUE(front == back || front == back + 1) << "front " << front << ", back " << back;
  EXPECT_GE(front, 1u);
  EXPECT_TRUE(HasText(inner, date_as_shown)) << inner;
}

TEST_F(HeaderBannerTest, RowsAndColoursForBothTitles) {
  struct Case {
    const char* title;
    std::string title_row;
  };
  // The first title makes a text of 24 + 18 = 42 characters, which leaves 36 blanks, 18 on each
  // side. The second makes 43 and leaves 35, so the left side gets 18 and the right 17.
  const Case cases[] = {
      {"MBOARDS.DAT To FOLDER.FD",
       kSide + Spaces(18) + "MBOARDS.DAT To FOLDER.FD for K.Y.R. v2.6f1" + Spaces(18) + kSide},
      {"Program Status for QORVIN",
       kSide + Spaces(18) + "Program Status for QORVIN for K.Y.R. v2.6f1" + Spaces(17) + kSide},
  };
  // Between the sides this is 8 + 13 + 9 + 3 + 45 = 78 columns. The 8 blanks are 6 fixed ones and
  // 2 that fill the name to its field of 15.
  const std::string program_row = kSide + Spaces(8) + "QORVIN.EXE(c)" + " Version " + "1.0" +
                                  Spaces(45) + kSide;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ResetProgramForSteps();
    PaintScreen('#', 3, 5);
    SnapshotAtPauses();
    Banner(c.title);

    EXPECT_EQ(RowText(TheHost.cells, 1), kTopRow);
    EXPECT_EQ(RowText(TheHost.cells, 2), program_row);
    EXPECT_EQ(RowText(TheHost.cells, 3), kRuleRow);
    EXPECT_EQ(RowText(TheHost.cells, 4), c.title_row);
    ExpectMakerLine(TheHost.cells, "29 September 93");
    EXPECT_EQ(RowText(TheHost.cells, 6), kBottomRow);
    // Covers the whole screen, so that rows 7 to 25 are shown to be wiped as well. The text colour
    // is 15 everywhere, even in the blank rows.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = CellAt(TheHost.cells, column, row);
        ASSERT_EQ(cell.text_color, 15) << column << "," << row;
        ASSERT_EQ(cell.background, row <= 6 ? 1 : 0) << column << "," << row;
        if (row >= 7) {
          ASSERT_EQ(cell.glyph, ' ') << column << "," << row;
        }
      }
  }
}

TEST_F(HeaderBannerTest, TitleLineAtTheWidthLimits) {
  // title + " for K.Y.R. v2.6f1" (18 characters) is the centred text.
  struct Case {
    int title_length;
    int spaces_left, spaces_right;
  };
  // With the 18 added characters, a title of 59 gives 77 and leaves one blank, which goes to the
  // left. A title of 60 fills the 78 exactly. One of 1 leaves 59 blanks, split 30 and 29, and an
  // empty one leaves 60.
  const Case cases[] = {{59, 1, 0}, {60, 0, 0}, {1, 30, 29}, {0, 30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("title of " + std::to_string(c.title_length));
    ResetProgramForSteps();
    std::string title(static_cast<std::size_t>(c.title_length), 'T');
    Banner(title);
    std::string text = title + " for K.Y.R. v2.6f1";
    EXPECT_EQ(RowText(TheHost.cells, 4),
              kSide + Spaces(c.spaces_left) + text + Spaces(c.spaces_right) + kSide);
    EXPECT_EQ(RowText(TheHost.cells, 5, 1, 1), kSide);  // nothing ran on
  }
}

TEST_F(HeaderBannerTest, OverLongLinesRunOnIntoTheNextRows) {
  // The reference maker's line, to follow it as it moves.
  Banner("MBOARDS.DAT To FOLDER.FD");
  // The maker's line does not depend on the fields varied below, so its text from a normal banner
  // can be reused wherever the run-on moves it.
  const std::string maker_row = RowText(TheHost.cells, 5);

  struct Case {
    const char* name;
    std::string title, program_name, version;
  };
  // Each case is too wide by a different amount. The title texts of 80 and 100 exceed 78 by 2 and
  // 22, the name of 9 gives 16 characters for a field of 15, and the version of 31 exceeds its
  // field of 28 by 3.
  const Case cases[] = {
      {"title text of 80", std::string(62, 't'), "QORVIN", "1.0"},
      {"title text of 100", std::string(82, 't'), "QORVIN", "1.0"},
      {"program name of 9", "MBOARDS.DAT To FOLDER.FD", "QORVINXYZ", "1.0"},
      {"version of 31", "MBOARDS.DAT To FOLDER.FD", "QORVIN", std::string(31, 'v')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramForSteps();
    PaintScreen('#', 3, 5);
    Banner(c.title, c.program_name, "29 September 93", c.version);

    std::string exe = c.program_name + ".EXE(c)";
    // The name with its ending is set flush right in 15 columns, and a longer one is kept whole.
    // QORVIN gives 13 characters and so 2 blanks.
    std::string padded_exe = exe.size() < 15 ? Spaces(15 - static_cast<int>(exe.size())) + exe
                                             : exe;
    // The version is set flush left in 28 columns, and a longer one is also kept whole.
    std::string padded_version = c.version.size() < 28
                                     ? c.version + Spaces(28 - static_cast<int>(c.version.size()))
                                     : c.version;
    std::string program_row = kSide + Spaces(6) + padded_exe + " Version " + padded_version +
                              Spaces(20) + kSide;
    std::string text = c.title + " for K.Y.R. v2.6f1";
    // From 78 characters on there is nothing to centre, so the text stands directly between the
    // sides. Below that the left share of the blanks is rounded up.
    std::string title_row = text.size() > 77
                                ? kSide + text + kSide
                                : kSide + Spaces(static_cast<int>(78 - text.size() + 1) / 2) +
                                      text + Spaces(static_cast<int>(78 - text.size()) / 2) + kSide;
    // The rows are written one after another with no line breaks, so a row that is too long pushes
    // all later ones along. Joining them and cutting the stream every 80 characters gives what the
    // screen must show.
    std::string stream = kTopRow + program_row + kRuleRow + title_row + maker_row + kBottomRow;
    // Six normal rows are exactly 480 characters. More than that proves that the case really runs
    // on.
    ASSERT_GT(stream.size(), 480u);
    for (int row = 1; row <= 6; ++row)
      EXPECT_EQ(RowText(TheHost.cells, row), stream.substr((row - 1) * 80, 80)) << "row " << row;
    // What ran on to row 7 is wiped by the black band; nothing scrolled.
    EXPECT_EQ(RowText(TheHost.cells, 7), Spaces(80));
    EXPECT_EQ(CellAt(TheHost.cells, 1, 7).background, 0);
  }
}

TEST_F(HeaderBannerTest, ProgramNameIsShownInUpperCase) {
  for (const char* name : {"qorvin", "QorVin", "QORVIN"}) {
    SCOPED_TRACE(name);
    ResetProgramForSteps();
    Banner("MBOARDS.DAT To FOLDER.FD", name);
    // 22 columns are the side, 8 blanks and the 13 characters of the name with its ending.
    EXPECT_EQ(RowText(TheHost.cells, 2, 1, 22), kSide + Spaces(8) + "QORVIN.EXE(c)");
  }
}

TEST_F(HeaderBannerTest, ReleaseDateIsPaddedToNineColumnsAndNeverCut) {
  // A short date takes the place of a nine-character one: the row equals
  // the row for the date filled up with '~', the fill shown as blanks.
  for (const char* date : {"1 Jan 93", "3/93", ""}) {
    SCOPED_TRACE(date);
    std::string filled = date;
    // Fills the date to nine characters with a mark that can be found again: "1 Jan 93" gets one
    // '~' and the empty date nine.
    filled.resize(9, '~');
    ResetProgramForSteps();
    Banner("MBOARDS.DAT To FOLDER.FD", "QORVIN", filled);
    std::string expected = RowText(TheHost.cells, 5);
    // Turning the marks into blanks gives the row a short date must produce. This holds only if
    // the date is padded on the right and the line is centred after padding.
    std::replace(expected.begin(), expected.end(), '~', ' ');
    ResetProgramForSteps();
    Banner("MBOARDS.DAT To FOLDER.FD", "QORVIN", date);
    EXPECT_EQ(RowText(TheHost.cells, 5), expected);
    ExpectMakerLine(TheHost.cells, date);
  }
  ResetProgramForSteps();
  // 15 characters exceed the nine columns, and the date must still appear whole.
  Banner("MBOARDS.DAT To FOLDER.FD", "QORVIN", "29 September 93");
  ExpectMakerLine(TheHost.cells, "29 September 93");
}

TEST_F(HeaderBannerTest, BannerIsHeldForOneSecondAndLeavesRow25Current) {
  Banner("MBOARDS.DAT To FOLDER.FD");
  ASSERT_EQ(TheHost.memory.pause_count, 1);
  ASSERT_EQ(Snapshots().size(), 1u);
  EXPECT_EQ(Snapshots()[0].pause_ms, 1000u);
  // The pause is the last thing: the screen during that second is the one
  // left behind, banner and all.
  const Console& held = Snapshots()[0].console;
  // Compares every cell, colours included, so nothing may be drawn or cleared after the pause.
  EXPECT_EQ(std::memcmp(held.cells, TheHost.cells.cells, sizeof held.cells), 0);
  EXPECT_EQ(RowText(held, 1), kTopRow);

  EXPECT_TRUE(SameRect(TheHost.cells.window, {1, 25, 80, 25}));
  EXPECT_EQ(TheHost.cells.text_color, 15);
  EXPECT_EQ(TheHost.cells.background, 0);
  EXPECT_EQ(TheHost.cells.cursor_x, 1);
  EXPECT_EQ(TheHost.cells.cursor_y, 25);
  // The banner is art: nothing of it is a message.
  EXPECT_EQ(TheHost.memory.messages, "");

  // Writes as the next part of a program would, to show that the window and colours left behind
  // are usable: the text lands on row 25 in white and the banner is not touched.
  ConsoleWrite("next");
  EXPECT_EQ(RowText(TheHost.cells, 25, 1, 5), "next ");
  EXPECT_EQ(CellAt(TheHost.cells, 1, 25).text_color, 15);
}

}  // namespace
