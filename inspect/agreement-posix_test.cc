// Tests that qorvin-inspect and qorvin agree: each tree of the table is
// inspected and then converted, and the verdict, qorvin's message, the
// line on standard error and the number of folders must be the same. Runs
// as an ordinary user: when the tests run as root, both programs run as
// nobody in a tree that belongs to nobody.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/inspect_support.h"
#include "tests/support/json_reader.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_process-posix.h"
#include "text/visible_text.h"

namespace {

namespace fs = std::filesystem;

bool Root() { return geteuid() == 0; }

// A run of either program as nobody, when the tests run as root.
QorvinRun AsNobody(const std::string& binary, const std::string& dir,
                   const std::vector<std::string>& args) {
  ProgramStart start;
  start.binary = binary;
  start.args = args;
  start.dir = dir;
  start.user = RunAsUser::Nobody;
  return HostRunProgram(start);
}

// Copies of both programs that any user may run, and a tree of its own.
struct AgreementTree {
  ScopedTempDir base;
  std::string root, qorvin, inspect;
  AgreementTree() {
    fs::permissions(base.path, fs::perms(0755));
    fs::create_directories(base.path + "/bin");
    qorvin = base.path + "/bin/qorvin";
    inspect = base.path + "/bin/qorvin-inspect";
    fs::copy_file(QORVIN_BINARY, qorvin);
    fs::copy_file(QORVIN_INSPECT_BINARY, inspect);
    root = base.path + "/tree";
    fs::create_directories(root);
    WriteTree(root, StandardTree(root));
  }
  // Gives everything under the root to nobody, when the tests run as root.
  void HandOver() const {
    if (!Root()) return;
    if (lchown(root.c_str(), NobodyUid(), NobodyGid()) != 0) throw std::runtime_error("chown");
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (lchown(entry.path().c_str(), NobodyUid(), NobodyGid()) != 0)
        throw std::runtime_error("chown");
  }
};

// What qorvin-inspect's JSON foretells, in the words qorvin uses.
struct Forecast {
  int exit_code = -1;
  std::string step;
  std::string messages;  // as a headless run prints them
  std::string stderr_line;
  std::int64_t folders = -1;
};

// A text as qorvin's line on stderr shows it: control characters visible.
std::string Shown(const std::string& text) {
  static char shown[16384];
  std::size_t used = 0;
  shown[0] = 0;
  AppendVisible(text, shown, sizeof shown, &used);
  return shown;
}

Forecast ForecastOf(const QorvinRun& inspect) {
  Forecast f;
  f.exit_code = inspect.exit_code;
  if (inspect.exit_code == 2) return f;
  JsonValue j = ReadJson(inspect.out);
  f.folders = j["ok"].boolean ? j["folder_count"].Int() : -1;
  const JsonValue& failure = j["failure"];
  if (failure.kind == JsonValue::Null) return f;
  f.step = failure["step"].text;
  for (const JsonValue& line : failure["messages"].items) f.messages += line.text + "\n";
  if (!failure["host_path"].text.empty())
    f.stderr_line = "qorvin: " + Shown(failure["host_path"].text) + ": " +
                    Shown(failure["reason"].text) + "\n";
  return f;
}

// qorvin's line on stderr with its host path made absolute, as
// qorvin-inspect names every host path.
std::string AbsoluteLine(const std::string& line, const std::string& root) {
  const std::string prefix = "qorvin: ";
  if (line.rfind(prefix, 0) != 0 || line.compare(prefix.size(), 1, "/") == 0) return line;
  return prefix + root + "/" + line.substr(prefix.size());
}

using Prepare = std::function<void(const AgreementTree& tree)>;

struct Case {
  const char* what;
  Prepare prepare;  // as the test's own user, before the tree is handed over
  std::vector<std::string> args;
  const char* step;         // where both stop; "" when the run converts, "usage" for status 2
  bool needs_root = false;  // the case needs a file owned by another user
  Prepare after_handover = nullptr;  // as the test's own user, after it
};

void Remove(const AgreementTree& t, const std::string& relative) {
  fs::remove_all(t.root + "/" + relative);
}

void Resize(const AgreementTree& t, const std::string& relative, std::size_t size) {
  fs::resize_file(t.root + "/" + relative, size);
}

// A user with no part in the runs, who plants links.
constexpr uid_t kStranger = 4301;

void Plant(const std::string& target, const std::string& link) {
  fs::create_symlink(target, link);
  if (lchown(link.c_str(), kStranger, kStranger) != 0) throw std::runtime_error("lchown");
}

void FirstRun(const AgreementTree& t) {
  if (RunQorvin(t.root, {"BBS"}).exit_code != 0) throw std::runtime_error("first run failed");
}

TEST(Agreement, InspectForetellsWhatQorvinThenDoes) {
  // clang-format off
  const Case cases[] = {
      {"the standard tree", nullptr, {"BBS"}, ""},
      {"replacing an old FOLDER.FD", FirstRun, {"BBS"}, ""},
      {"a read-only FOLDER.FD",
       [](const AgreementTree& t) {
         FirstRun(t);
         fs::permissions(t.root + "/" + kFolderPath, fs::perms(0444));
       },
       {"BBS"}, "ConvertBoards"},
      {"a folder directory that takes no new files",
       [](const AgreementTree& t) { fs::permissions(t.root + "/FD", fs::perms(0555)); },
       {"BBS"}, "ConvertBoards"},
      {"FOLDER.FD a link of another user's",
       [](const AgreementTree& t) {
         WriteFileBytes(t.root + "/FD/ELSEWHERE", "");
       },
       {"BBS"}, "ConvertBoards", /*needs_root=*/true,
       // The link is a stranger's; the runner and the file it names are nobody's.
       [](const AgreementTree& t) { Plant(t.root + "/FD/ELSEWHERE", t.root + "/" + kFolderPath); }},
      {"FOLDER.FD a link of root's",
       [](const AgreementTree& t) { WriteFileBytes(t.root + "/FD/ELSEWHERE", ""); },
       {"BBS"}, "", /*needs_root=*/true,
       [](const AgreementTree& t) {
         fs::create_symlink(t.root + "/FD/ELSEWHERE", t.root + "/" + kFolderPath);
       }},
      {"the folder directory a link of another user's",
       [](const AgreementTree& t) { fs::rename(t.root + "/FD", t.root + "/REALFD"); },
       {"BBS"}, "ReadMailerSetup", /*needs_root=*/true,
       [](const AgreementTree& t) { Plant(t.root + "/REALFD", t.root + "/FD"); }},
      {"MBOARDS.DAT a link of another user's to a file only root may read",
       [](const AgreementTree& t) {
         fs::rename(t.root + "/" + kBoardsPath, t.base.path + "/rootonly");
       },
       {"BBS"}, "ConvertBoards", /*needs_root=*/true,
       [](const AgreementTree& t) {
         fs::permissions(t.base.path + "/rootonly", fs::perms(0600));
         Plant(t.base.path + "/rootonly", t.root + "/" + kBoardsPath);
       }},
      {"FOLDER.FD another user's in a sticky directory",
       [](const AgreementTree& t) {
         FirstRun(t);
         fs::permissions(t.root + "/FD", fs::perms(01777));
       },
       {"BBS"}, "ConvertBoards", /*needs_root=*/true,
       // The directory is root's, FOLDER.FD a stranger's of the runner's group.
       [](const AgreementTree& t) {
         std::string folder = t.root + "/" + kFolderPath;
         if (chown((t.root + "/FD").c_str(), 0, 0) != 0 ||
             chown(folder.c_str(), kStranger, NobodyGid()) != 0 || chmod(folder.c_str(), 0660) != 0)
           throw std::runtime_error("cannot give FOLDER.FD away");
       }},
      {"FOLDER.FD a directory",
       [](const AgreementTree& t) { fs::create_directories(t.root + "/" + kFolderPath); },
       {"BBS"}, "ConvertBoards"},
      {"no STATUS.DAT", [](const AgreementTree& t) { Remove(t, kStatusPath); }, {"BBS"},
       "ReadSystemStatus"},
      {"a short STATUS.DAT", [](const AgreementTree& t) { Resize(t, kStatusPath, 6252); },
       {"BBS"}, "ReadSystemStatus"},
      {"no QORVIN.CFG", [](const AgreementTree& t) { Remove(t, kConfigPath); }, {"BBS"},
       "ReadConfiguration"},
      {"no SETUP.FD", [](const AgreementTree& t) { Remove(t, kSetupPath); }, {"BBS"},
       "ReadMailerSetup"},
      {"a short SETUP.FD", [](const AgreementTree& t) { Resize(t, kSetupPath, 14698); },
       {"BBS"}, "ReadMailerSetup"},
      {"drive C: not mapped",
       [](const AgreementTree& t) {
         WriteFileBytes(t.root + "/" + kConfigPath, "FOLDER_PATH C:\\FD\r\n");
       },
       {"BBS"}, "ReadMailerSetup"},
      {"no MBOARDS.DAT", [](const AgreementTree& t) { Remove(t, kBoardsPath); }, {"BBS"},
       "ConvertBoards"},
      {"a partial board record",
       [](const AgreementTree& t) { Resize(t, kBoardsPath, 2 * 505 + 100); }, {"BBS"},
       "ConvertBoards"},
      // The argument lists: blanks and control characters are no words.
      {"a blank argument after DIR", nullptr, {"BBS", ""}, ""},
      {"blank arguments around DIR", nullptr, {" ", "BBS", "\t\n"}, ""},
      {"a control character alone", nullptr, {"\x01", "BBS"}, ""},
      {"a control character in DIR", nullptr, {"\x01" "BBS"}, "ReadSystemStatus"},
      {"DIR with blanks, quoted",
       [](const AgreementTree& t) {
         fs::create_directories(t.root + "/My BBS");
         fs::copy_file(t.root + "/" + kStatusPath, t.root + "/My BBS/STATUS.DAT");
       },
       {"My BBS"}, ""},
      {"no argument", nullptr, {}, "usage"},
      {"blanks only", nullptr, {"", "  "}, "usage"},
      {"two words", nullptr, {"BBS", "again"}, "usage"},
  };
  // clang-format on
  for (const Case& c : cases) {
    if (c.needs_root && !Root()) continue;
    AgreementTree tree;
    if (c.prepare) c.prepare(tree);
    tree.HandOver();
    if (c.after_handover) c.after_handover(tree);
    std::vector<std::string> inspect_args = {"--json"};
    inspect_args.insert(inspect_args.end(), c.args.begin(), c.args.end());
    Forecast forecast = ForecastOf(AsNobody(tree.inspect, tree.root, inspect_args));
    std::vector<std::string> check_args = {"--check"};
    check_args.insert(check_args.end(), c.args.begin(), c.args.end());
    int check = AsNobody(tree.inspect, tree.root, check_args).exit_code;
    QorvinRun run = AsNobody(tree.qorvin, tree.root, c.args);

    std::string step = c.step;
    int expected_status = step.empty() ? 0 : step == "usage" ? 2 : 1;
    EXPECT_EQ(run.exit_code, expected_status) << c.what << ": " << run.out << run.err;
    EXPECT_EQ(forecast.exit_code, run.exit_code) << c.what;
    // --check: 1 for a run that fails, 0 or 3 for one that converts.
    EXPECT_EQ(check == 3 ? 0 : check, run.exit_code) << c.what << ": --check";
    if (run.exit_code == 0) {
      std::size_t written = ReadFileBytes(tree.root + "/" + kFolderPath).size();
      EXPECT_EQ(forecast.folders * kFolderRecordSize, static_cast<std::int64_t>(written)) << c.what;
    }
    if (run.exit_code != 1) continue;
    EXPECT_EQ(forecast.step, step) << c.what;
    EXPECT_FALSE(forecast.messages.empty()) << c.what;
    EXPECT_TRUE(EndsWith(run.out, forecast.messages))
        << c.what << ": qorvin said " << run.out << "; inspect foretold " << forecast.messages;
    if (!forecast.stderr_line.empty()) {
      EXPECT_EQ(AbsoluteLine(run.err, tree.root), forecast.stderr_line) << c.what;
    }
  }
}

}  // namespace
