// Tests that what qorvin-inspect says of a tree is what qorvin then does:
// the same folders byte for byte, the same failure in the same words, and
// a diff that names exactly what a run changes.
#include "inspect/tree_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/inspect_support.h"
#include "tests/support/run_programs.h"
#include "tools/sample_tree.h"

namespace {

namespace fs = std::filesystem;

using Mutation = std::function<void(const std::string& root, TreeFiles& files)>;

// Writes the standard tree changed by `mutate`, in the current directory.
void WriteChangedTree(const std::string& root, const Mutation& mutate) {
  // The map is changed before anything reaches the disk, so an entry that a mutation erases leaves
  // no file and no parent directory behind. A null mutation gives the standard tree.
  TreeFiles files = StandardTree(root);
  if (mutate) mutate(root, files);
  WriteTree(root, files);
}

// Inspects first and runs qorvin second, because the run writes the very FOLDER.FD that the
// inspection has to foresee. The ASSERT_ macros return from this helper only, so a fatal mismatch
// ends one case and the caller's loop goes on to the next.
void CheckAgreesWithRun(const std::string& root, const std::string& argument,
                        const std::string& what) {
  // InspectTree resets the state as well, but carries the fault plan and the settle time across
  // its reset. Resetting here first keeps the values of an earlier test out of this one.
  ResetProgramForSteps();
  auto before = SnapshotTree(root);
  TreeFacts facts = InspectTree(argument, nullptr, /*keep_boards=*/true);
  // The message may dereference the failure, as it is evaluated only when the assertion fails,
  // which is when a failure is there.
  ASSERT_FALSE(facts.failure) << what << ": " << facts.failure->messages;
  EXPECT_EQ(SnapshotTree(root), before) << what << ": inspecting changed the tree";

  QorvinRun run = RunQorvin(root, {argument});
  ASSERT_EQ(run.exit_code, 0) << what << ": " << run.out;
  std::string written = ReadFileBytes(root + "/" + kFolderPath);
  std::vector<FolderRecord> folders = FolderRecords(written);

  // Every record of MBOARDS.DAT has a verdict, in file order.
  std::string boards_path;
  // The role is compared whole, which passes over "MBOARDS.DAT in BoardListDir" and its alternate
  // and leaves the file in the directory the run chose.
  for (const PathFact& p : facts.paths)
    if (p.role == "MBOARDS.DAT") boards_path = p.host_path;
  // The expected count comes from the file's size, not from the inspector's own counter. An empty
  // file gives 0 records, and the loop below then checks nothing.
  std::size_t records = fs::file_size(boards_path) / kBoardRecordSize;
  ASSERT_EQ(facts.boards.size(), records) << what;
  int converted = 0;
  for (const BoardFact& b : facts.boards) {
    // The board's place in the vector, counted from 1: the second element lies 1 after data(), so
    // its record must be 2.
    EXPECT_EQ(b.record, &b - facts.boards.data() + 1) << what;
    // A board left out keeps position 0 and does not advance the count: converted, left out,
    // converted must give the positions 1, 0, 2.
    if (b.verdict != BoardVerdict::Converted) {
      EXPECT_EQ(b.folder_position, 0) << what << " board " << b.record;
      continue;
    }
    // The folder this board becomes is the one qorvin writes at its place.
    ASSERT_EQ(b.folder_position, ++converted) << what << " board " << b.record;
    // Has to stop the helper before the index below, which would read past the end if qorvin wrote
    // fewer folders than were forecast.
    ASSERT_LE(b.folder_position, static_cast<int>(folders.size())) << what;
    EXPECT_EQ(FolderImage({b.folder}), FolderImage({folders[b.folder_position - 1]}))
        << what << " board " << b.record;
  }
  // Catches folders at the end of the written file that no board accounts for; the loop alone
  // would not notice them.
  EXPECT_EQ(converted, static_cast<int>(folders.size())) << what;
  // Byte for byte, including what the reused buffer leaves after the texts.
  EXPECT_EQ(FolderImage(facts.new_folders), written) << what;
}

// Each case changes one thing that decides which boards become folders or what bytes they get, and
// passes when the forecast and the real run agree.
TEST(InspectTree, VerdictForEveryBoardAgreesWithTheFolderFdQorvinWrites) {
  struct Case {
    const char* what;
    Mutation mutate;
  };
  const Case cases[] = {
      {"standard tree", nullptr},
      {"local boards included",
       [](const std::string& root, TreeFiles& files) {
         files[kConfigPath] = TreeConfig(root) + "INCLUDE_LOCAL\r\n";
       }},
      {"passwords left out",
       [](const std::string& root, TreeFiles& files) {
         files[kConfigPath] = "DRIVE_C " + root + "\r\nFOLDER_PATH C:\\FD\r\n";
       }},
      {"alternate board directory",
       [](const std::string&, TreeFiles& files) {
         FixtureStatus status = TreeStatus();
         status.use_alt = 1;
         files[kStatusPath] = StatusDatImage(status);
         // The copy must come before the erase: reading the entry afterwards would create an empty
         // one, and both directories would hold an empty MBOARDS.DAT.
         files["BBS/ALT/MBOARDS.DAT"] = files[kBoardsPath];
         files.erase(kBoardsPath);
       }},
      {"empty MBOARDS.DAT", [](const std::string&, TreeFiles& files) { files[kBoardsPath] = ""; }},
      {"long names shorten a later title",
       [](const std::string&, TreeFiles& files) {
         // The order matters: the board with the longest texts comes first, so the one-letter
         // title after it is built where longer text stood. Only the comparison of whole images
         // shows the bytes that remain.
         FixtureBoard long_one = NetOneBoard();
         long_one.name = std::string(60, 'L');
         long_one.message_path = std::string(63, 'P');
         FixtureBoard short_one = NetTwoBoard();
         short_one.name = "S";
         files[kBoardsPath] = Boards({long_one, short_one, NetOneBoard()});
       }},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so that the FOLDER.FD one case wrote is never the file in
    // use for the next.
    ScopedTempDir dir;
    WriteChangedTree(dir.path, c.mutate);
    CheckAgreesWithRun(dir.path, "BBS", c.what);
  }
}

TEST(InspectTree, SampleTreeAndDosArgumentAgreeWithTheRun) {
  ScopedTempDir dir;
  MakeSampleTree(dir.path);
  CheckAgreesWithRun(dir.path, "BBS", "sample tree");
  // Removes what the first run wrote, so the second check covers a tree with no FOLDER.FD in use
  // and cannot pass on the earlier file.
  fs::remove(dir.path + "/FD/FOLDER.FD");
  CheckAgreesWithRun(dir.path, "C:\\bbs", "sample tree by DOS path");
}

TEST(InspectTree, FailsWhereQorvinFailsInItsWordsWithTheHostPath) {
  struct Case {
    const char* what;
    Mutation mutate;
    FailedStep step;
    std::string messages;
    std::string host_path;  // relative to the root; "-" for none
  };
  const Case cases[] = {
      {"no STATUS.DAT", [](const std::string&, TreeFiles& f) { f.erase(kStatusPath); },
       FailedStep::ReadSystemStatus, "Unable to access STATUS.DAT!\n", kStatusPath},
      {"short STATUS.DAT", [](const std::string&, TreeFiles& f) { f[kStatusPath].resize(6252); },
       FailedStep::ReadSystemStatus, "Unable to read STATUS.DAT!\n", kStatusPath},
      {"no QORVIN.CFG", [](const std::string&, TreeFiles& f) { f.erase(kConfigPath); },
       FailedStep::ReadConfiguration, "Unable to locate QORVIN.CFG!\n", kConfigPath},
      {"no SETUP.FD",
       [](const std::string& root, TreeFiles& f) {
         // With SETUP.FD erased nothing else would create FD, so it is made by hand. The lookup
         // then gets as far as the file name; in the next case, without the directory, it stops at
         // FD.
         f.erase(kSetupPath);
         fs::create_directories(root + "/FD");
       },
       FailedStep::ReadMailerSetup, "Unable to access SETUP.FD!\n", kSetupPath},
      {"no mail processor directory: the lookup stops there",
       [](const std::string&, TreeFiles& f) { f.erase(kSetupPath); }, FailedStep::ReadMailerSetup,
       "Unable to access SETUP.FD!\n", "FD"},
      {"short SETUP.FD", [](const std::string&, TreeFiles& f) { f[kSetupPath].resize(14698); },
       FailedStep::ReadMailerSetup, "Unable to read SETUP.FD!\n", kSetupPath},
      {"no MBOARDS.DAT",
       [](const std::string& root, TreeFiles& f) {
         // Made by hand for the same reason as FD above: the host path reported is then the
         // missing file, not the directory where the lookup stopped.
         f.erase(kBoardsPath);
         fs::create_directories(root + "/BBS/DFILES");
       },
       FailedStep::ConvertBoards, "Unable to access MBOARDS.DAT!\n", kBoardsPath},
      {"no board directory", [](const std::string&, TreeFiles& f) { f.erase(kBoardsPath); },
       FailedStep::ConvertBoards, "Unable to access MBOARDS.DAT!\n", "BBS/DFILES"},
      {"partial last board record",
       [](const std::string&, TreeFiles& f) { f[kBoardsPath] += std::string(100, 'x'); },
       FailedStep::ConvertBoards, "Unable to read MBOARDS.DAT!\n", kBoardsPath},
      {"FOLDER.FD is a directory",
       [](const std::string& root, TreeFiles&) {
         // A directory that already bears the file's name makes the create fail while all the
         // reading steps still succeed.
         fs::create_directories(root + "/" + kFolderPath);
       },
       FailedStep::ConvertBoards, "Unable to create FOLDER.FD!\n", kFolderPath},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteChangedTree(dir.path, c.mutate);
    ResetProgramForSteps();
    TreeFacts facts = InspectTree("BBS");
    // Guards the dereferences below. In the test's own body it ends the whole test, so the
    // remaining cases are not tried.
    ASSERT_TRUE(facts.failure) << c.what;
    EXPECT_EQ(facts.failure->step, c.step) << c.what;
    EXPECT_EQ(facts.failure->messages, c.messages) << c.what;
    std::string host = c.host_path == "-" ? "" : HostPath(dir.path + "/" + c.host_path);
    EXPECT_EQ(facts.failure->host_path, host) << c.what;

    QorvinRun qorvin = RunQorvin(dir.path, {"BBS"});
    EXPECT_EQ(qorvin.exit_code, 1) << c.what;
    // Only the end of the output is compared, so whatever qorvin prints before the failure does
    // not matter here.
    EXPECT_TRUE(EndsWith(qorvin.out, c.messages)) << c.what << ": " << qorvin.out;

    QorvinRun inspect = RunInspect(dir.path, {"BBS"});
    EXPECT_EQ(inspect.exit_code, 1) << c.what;
    EXPECT_TRUE(HasText(inspect.out, "  " + c.messages)) << c.what;
    EXPECT_TRUE(HasText(inspect.out, "host path: " + (host.empty() ? "none" : host)))
        << c.what << ": " << inspect.out;
  }
}

TEST(InspectTree, PartialBoardFileStillShowsTheBoardsBeforeTheFault) {
  ScopedTempDir dir;
  WriteChangedTree(dir.path, [](const std::string&, TreeFiles& f) {
    // 100 bytes are less than one record, so the four whole boards are delivered before the read
    // fails.
    f[kBoardsPath] += std::string(100, 'x');
  });
  ResetProgramForSteps();
  TreeFacts facts = InspectTree("BBS", nullptr, /*keep_boards=*/true);
  ASSERT_TRUE(facts.failure);
  // The flag is set only after the pass has ended, and the failure leaves the pass by a throw
  // before that.
  EXPECT_FALSE(facts.boards_read);
  EXPECT_EQ(facts.boards.size(), 4u);
  // Counts the records read, converted or not, so the local and the retired board are among the
  // four.
  EXPECT_EQ(facts.board_records, 4);
}

TEST(InspectTree, DiffAgainstTheOldFolderFdNamesExactlyTheChanges) {
  struct Case {
    const char* what;
    Mutation mutate;
    // In DiffSummary's notation: +2 is added at new position 2, -2 removed from old position 2,
    // ~1>2[title] went from old 1 to new 2 with its title changed, ~1>2[] only moved, and =1
    // counts the unchanged.
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing changed", nullptr, "=2"},
      {"board renamed",
       [](const std::string&, TreeFiles& f) {
         FixtureBoard one = NetOneBoard();
         // The literal is split because a hex escape takes every hex digit that follows: unsplit,
         // \x031 would be the single character 0x31.
         one.name = "\x03" "1Net Uno";
         f[kBoardsPath] = Boards({one, LocalBoard(), NetTwoBoard(), RetiredBoard()});
       },
       "~1>1[title] =1"},
      {"password changed",
       [](const std::string&, TreeFiles& f) {
         FixtureBoard one = NetOneBoard();
         one.password = "abd";
         f[kBoardsPath] = Boards({one, LocalBoard(), NetTwoBoard(), RetiredBoard()});
       },
       "~1>1[password_checksum] =1"},
      {"origin line now matches line 1",
       [](const std::string&, TreeFiles& f) {
         FixtureBoard one = NetOneBoard();
         one.origin_line = "ALPHA origin";
         f[kBoardsPath] = Boards({one, LocalBoard(), NetTwoBoard(), RetiredBoard()});
       },
       "~1>1[origin_index] =1"},
      {"board renumbered",
       [](const std::string&, TreeFiles& f) {
         FixtureBoard two = NetTwoBoard();
         // A new number makes it another folder, not a changed one: the old second folder counts
         // as removed and the new second as added.
         two.number = 201;
         f[kBoardsPath] = Boards({NetOneBoard(), LocalBoard(), two, RetiredBoard()});
       },
       "+2 -2 =1"},
      {"board added in front",
       [](const std::string&, TreeFiles& f) {
         FixtureBoard added = NetOneBoard();
         added.name = "Added";
         added.message_path = "C:\\MSG\\ADDED";
         // RetiredBoard is missing from this list, yet no removal is expected, since it gave no
         // folder in the standard tree either.
         f[kBoardsPath] = Boards({added, NetOneBoard(), LocalBoard(), NetTwoBoard()});
       },
       "+1 ~1>2[] ~2>3[] =0"},
      {"local boards switched on",
       [](const std::string& root, TreeFiles& f) {
         f[kConfigPath] = TreeConfig(root) + "INCLUDE_LOCAL\r\n";
       },
       "+2 ~2>3[] =1"},
      {"slot 2 of SETUP.FD in use",
       [](const std::string&, TreeFiles& f) {
         FixtureSetup setup = TreeSetup();
         setup.users[1] = true;
         f[kSetupPath] = SetupFdImage(setup);
       },
       "~1>1[user_bits] ~2>2[user_bits] =0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteTree(dir.path, StandardTree(dir.path));
    ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0);
    std::string old_image = ReadFileBytes(dir.path + "/" + kFolderPath);
    if (c.mutate) {
      // Starts empty, so only the files a case assigns are written over the tree that already has
      // its FOLDER.FD. A mutation in this table therefore cannot read or erase a standard entry.
      TreeFiles files;
      c.mutate(dir.path, files);
      WriteTree(dir.path, files);
    }

    ResetProgramForSteps();
    TreeFacts facts = InspectTree("BBS");
    ASSERT_FALSE(facts.failure) << c.what;
    ASSERT_TRUE(facts.old_file.present) << c.what;
    // Whole records make up the entire file, so the match left no trailing bytes.
    EXPECT_EQ(facts.old_file.folders * kFolderRecordSize, old_image.size()) << c.what;
    // Compares complete record lists, apart from the matcher that InspectTree feeds block by
    // block, so the two can check each other.
    FolderDiff diff = DiffFolders(FolderRecords(old_image), FolderRecords(facts.new_folders));
    EXPECT_EQ(DiffSummary(diff), c.expected) << c.what;
    // The match the report is written from counts the same changes.
    ASSERT_TRUE(facts.match) << c.what;
    std::size_t moved = 0;
    // A changed entry with no differing field has only moved. For the board added in front both
    // entries are of this kind: 1 added, 0 removed, 0 changed, 2 moved, 0 unchanged.
    for (const ChangedFolder& changed : diff.changed) moved += changed.fields.empty();
    EXPECT_EQ(ChangeCountLine(*facts.match),
              std::to_string(diff.added.size()) + " added, " + std::to_string(diff.removed.size()) +
                  " removed, " + std::to_string(diff.changed.size() - moved) + " changed, " +
                  std::to_string(moved) + " moved, " + std::to_string(diff.unchanged) +
                  " unchanged")
        << c.what;
    // Only the case without a mutation may report equal bytes; every other case alters at least
    // one folder.
    EXPECT_EQ(facts.match->same_bytes, c.mutate == nullptr) << c.what;
    // Inspecting wrote nothing; the run then writes what was foreseen.
    EXPECT_EQ(ReadFileBytes(dir.path + "/" + kFolderPath), old_image) << c.what;
    ASSERT_EQ(RunQorvin(dir.path, {"BBS"}).exit_code, 0) << c.what;
    EXPECT_EQ(ReadFileBytes(dir.path + "/" + kFolderPath), FolderImage(facts.new_folders))
        << c.what;
  }
}

TEST(InspectTree, ExplainsTheBoardDirectoryChoiceAndResolvesEveryPath) {
  struct Case {
    std::uint8_t use_alt;
    bool boards_in_list_dir;
    BoardDirChoice choice;
    std::string chosen_host;  // MBOARDS.DAT's host path, relative to the root
  };
  // With use_alt 0 the alternate directory is not taken even when the list directory lacks the
  // file. With 1 or 255 it is taken, but only when the list directory has no MBOARDS.DAT.
  const Case cases[] = {
      {0, true, BoardDirChoice::BoardListDir, "BBS/DFILES/MBOARDS.DAT"},
      {0, false, BoardDirChoice::BoardListDir, "BBS/DFILES"},  // where the lookup stops
      {1, true, BoardDirChoice::BoardListDirHasFile, "BBS/DFILES/MBOARDS.DAT"},
      {255, false, BoardDirChoice::AltBoardListDir, "BBS/ALT/MBOARDS.DAT"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    TreeFiles files = StandardTree(dir.path);
    FixtureStatus status = TreeStatus();
    status.use_alt = c.use_alt;
    files[kStatusPath] = StatusDatImage(status);
    // The alternate directory has a copy in every case, so its being passed over is a choice and
    // not the lack of a file.
    files["BBS/ALT/MBOARDS.DAT"] = files[kBoardsPath];
    if (!c.boards_in_list_dir) files.erase(kBoardsPath);
    WriteTree(dir.path, files);

    ResetProgramForSteps();
    // No check for success here: in the second case the run stops at the missing MBOARDS.DAT, and
    // the paths are still noted after the stop.
    TreeFacts facts = InspectTree("bbs");
    EXPECT_EQ(facts.status_dir, "bbs");  // as given: host names have case
    EXPECT_EQ(facts.run.board_dir_choice, c.choice) << int(c.use_alt);
    std::map<std::string, PathFact> paths;
    // Looking up an absent role would create an empty fact with status 0, so for SETUP.FD and
    // FOLDER.FD the path comparisons are what prove the role was noted.
    for (const PathFact& p : facts.paths) paths[p.role] = p;
    EXPECT_EQ(paths["MBOARDS.DAT"].host_path, HostPath(dir.path + "/" + c.chosen_host));
    EXPECT_EQ(paths["STATUS.DAT"].dos_path, "bbs\\STATUS.DAT");
    EXPECT_EQ(paths["SETUP.FD"].host_path, HostPath(dir.path + "/FD/SETUP.FD"));
    EXPECT_EQ(paths["SETUP.FD"].status, 0);
    EXPECT_EQ(paths["FOLDER.FD"].dos_path, "C:\\FD\\FOLDER.FD");
    EXPECT_EQ(paths["FOLDER.FD"].status, 0);  // absent, but creatable
    EXPECT_EQ(paths["MBOARDS.DAT in BoardListDir"].status == 0, c.boards_in_list_dir);
    ASSERT_EQ(facts.drives.size(), 1u);
    EXPECT_EQ(facts.drives[0], std::make_pair('C', dir.path));
  }
}

}  // namespace
