// The systemd units qorvin-inspect prints for a tree: systemd's escapes,
// the exact names of a tree that DOS made, and the service's rounds run
// as systemd would run them.
#include "inspect/systemd_units.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/inspect_support.h"
#include "tests/support/run_programs.h"
#include "tests/support/test_process-posix.h"

namespace {

TEST(SystemdUnits, EscapesWhatSystemdWouldRead) {
  struct Case {
    std::string word, exec_word, path_value;
  };
  const Case cases[] = {
      {"/home/sysop/dos/bbs", "\"/home/sysop/dos/bbs\"", "/home/sysop/dos/bbs"},
      // A backslash unescaped would be an escape: \B is refused, \b a backspace.
      {"C:\\BBS", "\"C:\\\\BBS\"", "C:\\BBS"},
      {"c:\\bbs\\", "\"c:\\\\bbs\\\\\"", "c:\\bbs\\"},
      // Specifiers and variables, and a quote inside the quotes.
      {"/srv/100%", "\"/srv/100%%\"", "/srv/100%%"},
      {"/srv/$HOME", "\"/srv/$$HOME\"", "/srv/$HOME"},
      {"/srv/say \"hi\"", "\"/srv/say \\\"hi\\\"\"", "/srv/say \"hi\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemdExecWord(c.word), c.exec_word) << c.word;
    EXPECT_EQ(SystemdPathValue(c.word), c.path_value) << c.word;
  }
}

// The inputs of the units for the DOSBox tree the examples describe.
SystemdUnitInputs ExampleInputs() {
  SystemdUnitInputs in;
  in.argument = "C:\\BBS";
  in.working_dir = "/home/sysop/qorvin";
  in.user = "sysop";
  in.qorvin = "/usr/bin/qorvin";
  in.inspect = "/usr/bin/qorvin-inspect";
  in.watched = {"/home/sysop/dos/BBS/DFILES/MBOARDS.DAT", "/home/sysop/dos/BBS/STATUS.DAT",
                "/home/sysop/dos/FD/SETUP.FD", "/home/sysop/qorvin/QORVIN.CFG"};
  in.folder_file = "/home/sysop/dos/FD/FOLDER.FD";
  return in;
}

TEST(SystemdUnits, RefusesTextsNoUnitFileCanHold) {
  const SystemdUnitInputs good = ExampleInputs();
  std::string text, error;
  ASSERT_TRUE(WriteSystemdUnit(SystemdUnitKind::Path, good, &text, &error)) << error;
  ASSERT_TRUE(WriteSystemdUnit(SystemdUnitKind::Service, good, &text, &error)) << error;

  struct Case {
    const char* name;
    SystemdUnitKind kind;
    void (*spoil)(SystemdUnitInputs&);
  };
  const Case cases[] = {
      {"line feed in DIR", SystemdUnitKind::Service,
       [](SystemdUnitInputs& in) { in.argument = "C:\\BBS\nExecStart=/bin/evil"; }},
      {"not UTF-8", SystemdUnitKind::Path,
       [](SystemdUnitInputs& in) { in.watched[0] = "/home/sysop/\xFF/MBOARDS.DAT"; }},
      {"relative path", SystemdUnitKind::Path,
       [](SystemdUnitInputs& in) { in.watched[0] = "BBS/MBOARDS.DAT"; }},
      {"blank at an end", SystemdUnitKind::Service,
       [](SystemdUnitInputs& in) { in.working_dir = "/home/sysop/qorvin "; }},
      {"nothing to watch", SystemdUnitKind::Path,
       [](SystemdUnitInputs& in) { in.watched.clear(); }},
      // A setting's value ending in a backslash would swallow the next line.
      {"watched name ending in a backslash", SystemdUnitKind::Path,
       [](SystemdUnitInputs& in) { in.watched[0] = "/srv/bbs/MBOARDS.DAT\\"; }},
  };
  for (const Case& c : cases) {
    SystemdUnitInputs in = good;
    c.spoil(in);
    error.clear();
    EXPECT_FALSE(WriteSystemdUnit(c.kind, in, &text, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// systemd-analyze verify finds nothing to say of the two units, written
// into `dir` (skipped where systemd is not installed).
void ExpectVerified(const std::string& dir, const std::string& path_unit,
                    const std::string& service_unit) {
  if (system("systemd-analyze --version >/dev/null 2>&1") != 0) {
    std::printf("no systemd-analyze (package systemd): the units are not verified\n");
    return;
  }
  WriteFileBytes(dir + "/qorvin.path", path_unit);
  WriteFileBytes(dir + "/qorvin.service", service_unit);
  QorvinRun verify = HostRunTool(
      "/bin/sh", dir,
      {"-c", "MANPATH=\"$0\" exec systemd-analyze verify qorvin.path qorvin.service 2>&1",
       QORVIN_BUILT_MAN_DIR});
  EXPECT_EQ(verify.out, "");
  EXPECT_EQ(verify.exit_code, 0);
}

std::vector<std::string> SettingValues(const std::string& unit, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream lines(unit);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  return values;
}

// A tree as DOS commands inside DOSBox make it: upper-case names,
// directories only their owner may enter.
struct DosboxTree {
  ScopedTempDir dir;
  DosboxTree() {
    WriteTree(dir.path, StandardTree(dir.path));
    for (const char* sub : {"BBS", "BBS/DFILES", "FD"}) chmod((dir.path + "/" + sub).c_str(), 0700);
  }
};

TEST(SystemdUnits, NameTheTreesExactFilesAndTheDosArgument) {
  DosboxTree tree;
  QorvinRun path = RunInspect(tree.dir.path, {"--systemd=path", "C:\\BBS"});
  ASSERT_EQ(path.exit_code, 0) << path.err;
  EXPECT_EQ(SettingValues(path.out, "PathChanged"),
            (std::vector<std::string>{tree.dir.path + "/" + kBoardsPath,
                                      tree.dir.path + "/" + kStatusPath,
                                      tree.dir.path + "/" + kSetupPath,
                                      tree.dir.path + "/" + kConfigPath}));
  QorvinRun service = RunInspect(tree.dir.path, {"--systemd", "service", "C:\\BBS"});
  ASSERT_EQ(service.exit_code, 0) << service.err;
  EXPECT_EQ(SettingValues(service.out, "WorkingDirectory"),
            std::vector<std::string>{tree.dir.path});
  std::vector<std::string> exec = SettingValues(service.out, "ExecStart");
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_TRUE(EndsWith(exec[0], "/qorvin-inspect\" \"" + std::string(QORVIN_BINARY) +
                                    "\" \"C:\\\\BBS\" \"" + tree.dir.path + "/" + kFolderPath +
                                    "\""))
      << exec[0];
  // Every setting has its comment: the line before it is one, or a setting
  // of the same name (the watched files).
  std::istringstream lines(service.out + path.out);
  std::string previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    std::size_t equals = line.find('=');
    if (equals == std::string::npos || line[0] == '#') continue;
    bool same_setting = previous.compare(0, equals + 1, line, 0, equals + 1) == 0;
    EXPECT_TRUE(previous.rfind('#', 0) == 0 || same_setting) << line;
  }

  ExpectVerified(tree.dir.path, path.out, service.out);
}

// A tree of lower-case names: beside each name found, the path unit
// watches the name as DOS writes it in the same directory, so that a save
// by delete and rename, which makes MBOARDS.DAT anew, still starts a run.
TEST(SystemdUnits, WatchTheDosNameBesideALowerCaseName) {
  ScopedTempDir dir;
  TreeFiles files;
  for (const auto& [path, bytes] : StandardTree(dir.path)) {
    std::string lower = path;
    if (lower != kConfigPath)
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files[lower] = bytes;
  }
  WriteTree(dir.path, files);
  QorvinRun path = RunInspect(dir.path, {"--systemd=path", "C:\\BBS"});
  ASSERT_EQ(path.exit_code, 0) << path.err;
  const std::string root = dir.path + "/";
  EXPECT_EQ(SettingValues(path.out, "PathChanged"),
            (std::vector<std::string>{root + "bbs/dfiles/mboards.dat",
                                      root + "bbs/dfiles/MBOARDS.DAT", root + "bbs/status.dat",
                                      root + "bbs/STATUS.DAT", root + "fd/setup.fd",
                                      root + "fd/SETUP.FD", root + kConfigPath}));
  QorvinRun service = RunInspect(dir.path, {"--systemd=service", "C:\\BBS"});
  ASSERT_EQ(service.exit_code, 0) << service.err;
  ExpectVerified(dir.path, path.out, service.out);
}

// A directory whose name ends in a backslash: no line of the unit ends in
// one (systemd would join the next line to it); the directory's value
// ends in a slash instead.
TEST(SystemdUnits, NoLineEndsInABackslash) {
  ScopedTempDir dir;
  const std::string run_dir = dir.path + "/qorvin\\";
  std::filesystem::create_directories(run_dir);
  WriteTree(run_dir, StandardTree(run_dir));
  for (const char* unit : {"--systemd=path", "--systemd=service"}) {
    QorvinRun run = RunInspect(run_dir, {unit, "BBS"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_FALSE(!line.empty() && line.back() == '\\') << unit << ": " << line;
    if (std::string(unit) == "--systemd=service") {
      EXPECT_EQ(SettingValues(run.out, "WorkingDirectory"),
                std::vector<std::string>{run_dir + "/"});
    }
  }
  ExpectVerified(run_dir, RunInspect(run_dir, {"--systemd=path", "BBS"}).out,
                 RunInspect(run_dir, {"--systemd=service", "BBS"}).out);
}

// Printed all the same, with a warning on stderr that says why it is
// risky: a directory every user may write in, a service run as root.
TEST(SystemdUnits, WarnOfADirectoryAnyoneMayWriteAndOfRoot) {
  SystemdUnitInputs in = ExampleInputs();
  struct Case {
    const char* name;
    SystemdUnitKind kind;
    std::vector<std::string> world_writable;
    std::string user;
    std::vector<std::string> warned;  // a word of each warning
  };
  const Case cases[] = {
      {"the sysop's own tree", SystemdUnitKind::Service, {}, "sysop", {}},
      {"a tree in /tmp", SystemdUnitKind::Path, {"/tmp/bbs"}, "sysop", {"/tmp/bbs is writable"}},
      {"root's service", SystemdUnitKind::Service, {}, "root", {"would run as root"}},
      {"owner unknown", SystemdUnitKind::Service, {}, "", {"would run as root"}},
      {"the path unit names no user", SystemdUnitKind::Path, {}, "root", {}},
      {"both",
       SystemdUnitKind::Service,
       {"/srv/bbs"},
       "root",
       {"/srv/bbs is writable", "would run as root"}},
  };
  for (const Case& c : cases) {
    in.world_writable = c.world_writable;
    in.user = c.user;
    std::vector<std::string> warnings = SystemdUnitWarnings(c.kind, in);
    ASSERT_EQ(warnings.size(), c.warned.size()) << c.name;
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_TRUE(HasText(warnings[i], c.warned[i])) << c.name;
  }

  ScopedTempDir dir;
  WriteTree(dir.path, StandardTree(dir.path));
  chmod((dir.path + "/BBS").c_str(), 0777);
  QorvinRun run = RunInspect(dir.path, {"--systemd=path", "BBS"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(HasText(run.out, "PathChanged=" + dir.path + "/" + kStatusPath)) << run.out;
  EXPECT_TRUE(HasText(run.err,
                      "qorvin-inspect: warning: " + dir.path + "/BBS is writable by every user"))
      << run.err;
}

// User= is the tree's owner by the rule a run started as root follows: the
// owner of STATUS.DAT, or of its directory where the file is root's.
TEST(SystemdUnits, TheServicesUserIsTheTreesOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users can be made only as root";
  const std::string nobody = getpwuid(NobodyUid())->pw_name;
  struct Case {
    const char* name;
    bool file_is_root, directory_is_root;
    std::string user;
  } cases[] = {
      {"STATUS.DAT another user's", false, false, nobody},
      {"STATUS.DAT root's in another user's directory", true, false, nobody},
      {"STATUS.DAT and its directory root's", true, true, "root"},
  };
  for (const Case& c : cases) {
    DosboxTree tree;
    // The rest of the tree the owner's, within its reach.
    chmod(tree.dir.path.c_str(), 0755);
    for (const char* sub : {"BBS", "BBS/DFILES", "FD"})
      chmod((tree.dir.path + "/" + sub).c_str(), 0755);
    for (const char* path : {"BBS/DFILES", "BBS/DFILES/MBOARDS.DAT", "FD", "FD/SETUP.FD"})
      ASSERT_EQ(chown((tree.dir.path + "/" + path).c_str(), NobodyUid(), NobodyGid()), 0);
    uid_t file = c.file_is_root ? 0 : NobodyUid(), dir = c.directory_is_root ? 0 : NobodyUid();
    ASSERT_EQ(chown((tree.dir.path + "/" + kStatusPath).c_str(), file, file == 0 ? 0 : NobodyGid()),
              0);
    ASSERT_EQ(chown((tree.dir.path + "/BBS").c_str(), dir, dir == 0 ? 0 : NobodyGid()), 0);
    QorvinRun service = RunInspect(tree.dir.path, {"--systemd=service", "C:\\BBS"});
    ASSERT_EQ(service.exit_code, 0) << c.name << ": " << service.err;
    EXPECT_EQ(SettingValues(service.out, "User"), std::vector<std::string>{c.user}) << c.name;
  }
}

// The examples installed with the documents are what qorvin-inspect prints
// for the tree they describe, below a comment of their own.
TEST(SystemdUnits, ExamplesAreWhatTheProgramPrints) {
  const SystemdUnitInputs in = ExampleInputs();
  const std::pair<const char*, SystemdUnitKind> examples[] = {
      {"qorvin.path", SystemdUnitKind::Path}, {"qorvin.service", SystemdUnitKind::Service}};
  for (const auto& [name, kind] : examples) {
    std::string unit, error;
    ASSERT_TRUE(WriteSystemdUnit(kind, in, &unit, &error)) << error;
    std::string example = ReadFileBytes(std::string(QORVIN_DOCS_DIR) + "/examples/" + name);
    ASSERT_TRUE(EndsWith(example, unit)) << name << " is not what qorvin-inspect prints:\n" << unit;
    std::string header = example.substr(0, example.size() - unit.size());
    EXPECT_TRUE(HasText(header, "qorvin-inspect --systemd=")) << header;
  }
}

TEST(SystemdUnits, AreRefusedForATreeQorvinWouldNotConvert) {
  DosboxTree tree;
  std::remove((tree.dir.path + "/" + kSetupPath).c_str());
  QorvinRun run = RunInspect(tree.dir.path, {"--systemd=path", "C:\\BBS"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(HasText(run.err, "qorvin would fail")) << run.err;
}

// The programs as the tests start them (the tree is made just now: read at
// once), for the service's script to run.
std::string ProgramAtOnce(const std::string& dir, const char* name, const ProgramStart& start) {
  std::string path = dir + "/" + name;
  WriteFileBytes(path, "#!/bin/sh\nexec " + ShellCommandOf(start) + " \"$@\"\n");
  chmod(path.c_str(), 0755);
  return path;
}

// The rounds of the service, in the tree's directory as WorkingDirectory=
// makes it, each logged in one line: the changes, then what qorvin wrote;
// up to date, said once and nothing run; a failure, run once for its
// message.
TEST(SystemdUnits, ServiceRoundsLogEachRoundInOneLine) {
  DosboxTree tree;
  const std::string folder = tree.dir.path + "/" + kFolderPath;
  std::string inspect = ProgramAtOnce(tree.dir.path, "inspect-at-once", InspectStart("", {}));
  std::string qorvin = ProgramAtOnce(tree.dir.path, "qorvin-at-once", QorvinStart("", {}));
  auto rounds = [&] {
    return HostRunTool("/bin/sh", tree.dir.path,
                       {"-c", SystemdRoundsScript(), "qorvin-units", inspect, qorvin, "C:\\BBS",
                        folder});
  };
  QorvinRun first = rounds();
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.out, "  2 added, 0 removed, 0 changed, 0 moved, 0 unchanged\n" + kDone +
                           "FOLDER.FD: 2 folders -> " + folder + "\n");
  EXPECT_EQ(ReadFileBytes(folder), TreeFolderImage());

  WriteFileBytes(tree.dir.path + "/" + kBoardsPath, Boards({NetTwoBoard(), NetOneBoard()}));
  QorvinRun changed = rounds();
  EXPECT_EQ(changed.exit_code, 0) << changed.err;
  EXPECT_EQ(changed.out, "  0 added, 0 removed, 0 changed, 2 moved, 0 unchanged\n" + kDone +
                             "FOLDER.FD: 2 folders -> " + folder + "\n");

  QorvinRun same = rounds();
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out, "up to date (2 folders)\n");

  std::remove((tree.dir.path + "/" + kSetupPath).c_str());
  QorvinRun failing = rounds();
  EXPECT_EQ(failing.exit_code, 1);
  EXPECT_EQ(failing.out,
            "Unable to access SETUP.FD!\nFOLDER.FD: not replaced (qorvin exit status 1)\n");
}

}  // namespace
