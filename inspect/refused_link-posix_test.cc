// Tests that qorvin-inspect, run by root, reads no file through a link
// that qorvin would refuse: MBOARDS.DAT replaced by another user's link to
// a file only root may read. The report names the refused link, shows
// none of the file's bytes and stops where qorvin stops, also when STATUS.DAT
// asks for the alternate board directory; `--file` refuses the link too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/dos_files.h"
#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kStranger = 4301;
const char kSecret[] = "Secret Title Only Root Reads";

struct RefusedLinkTree {
  ScopedTempDir dir;
  std::string root = dir.path + "/tree";
  std::string link = root + "/" + kBoardsPath;
  explicit RefusedLinkTree(bool use_alt) {
    TreeFiles files = StandardTree(root);
    FixtureStatus status = TreeStatus();
    status.use_alt = use_alt ? 1 : 0;
    files[kStatusPath] = StatusDatImage(status);
    files["BBS/ALT/MBOARDS.DAT"] = TreeBoards();
    WriteTree(root, files);
    FixtureBoard board = NetOneBoard();
    board.name = kSecret;
    std::string secret = dir.path + "/secret";
    WriteFileBytes(secret, BoardImage(board));
    chmod(secret.c_str(), 0600);
    fs::remove(link);
    fs::create_symlink(secret, link);
    if (lchown(link.c_str(), kStranger, kStranger) != 0) throw std::runtime_error("lchown");
  }
};

TEST(RefusedLink, InspectShowsNoneOfItsBytesAndStopsWhereQorvinStops) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users can be made only as root";
  for (bool use_alt : {false, true}) {
    RefusedLinkTree tree(use_alt);

    QorvinRun text = RunInspect(tree.root, {"--ascii", "BBS"});
    QorvinRun json = RunInspect(tree.root, {"--json", "BBS"});

    EXPECT_EQ(text.exit_code, 1) << text.out << text.err;
    EXPECT_EQ(json.exit_code, 1) << json.err;
    EXPECT_FALSE(HasText(text.out, "Secret")) << text.out;
    EXPECT_FALSE(HasText(json.out, "Secret")) << json.out;
    // The paths section names the link and why, wherever its line wraps.
    EXPECT_TRUE(HasText(Flattened(text.out),
                        "(access denied: symbolic link owned by another user)"))
        << text.out;
    JsonValue j = ReadJson(json.out);
    EXPECT_EQ(j["failure"]["step"].text, "ConvertBoards");
    EXPECT_EQ(j["failure"]["host_path"].text, tree.link);
    EXPECT_EQ(j["failure"]["reason"].text, kDosRefusedLink);
    EXPECT_EQ(j["board_dir"]["chosen"].text, "board_list_dir") << "use_alt " << use_alt;
    bool named = false;
    for (const JsonValue& path : j["paths"].items)
      named = named || (path["host_path"].text == tree.link &&
                        path["reason"].text == kDosRefusedLink && path["dos_status"].Int() != 0);
    EXPECT_TRUE(named) << json.out;
    EXPECT_TRUE(j["boards"].items.empty());

    QorvinRun dump = RunInspect(tree.root, {"--file", tree.link});
    EXPECT_EQ(dump.exit_code, 1);
    EXPECT_FALSE(HasText(dump.out, "Secret")) << dump.out;
    EXPECT_TRUE(HasText(dump.err, kDosRefusedLink)) << dump.err;
  }
}

}  // namespace
