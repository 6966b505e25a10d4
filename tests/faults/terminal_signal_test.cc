// The end signals sent to qorvin while its exit screen is up in a real
// terminal (tmux): FOLDER.FD was complete before the screen, so the run
// ends at once as a success, with the terminal given back as a shell
// wants it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fault_support.h"

namespace {

// Each case starts qorvin in a detached tmux session, polls the captured screen until the exit
// prompt shows, sends the signal to the process found through /proc, and polls again until the
// session's shell has written its stty file. That file is the sign that qorvin has ended; the
// status, screen state, terminal modes and folder are judged after it.
constexpr char kPrompt[] = "Any key = exit, <ESC> = pause, or wait for timeout....";

// Gives back what the command wrote to stdout. A pipe that cannot be opened reads as "", the same
// as a silent command, and the exit status is dropped, so callers judge by the text alone.
std::string Output(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// A file that does not exist yet reads as "", which lets WaitFor poll for one that the shell has
// still to write.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tree's qorvin as the pane's shell starts it, under `prefix` (strace).
std::string QorvinCommand(const FaultTree& tree, const std::vector<std::string>& prefix) {
  ProgramStart start;
  start.binary = tree.binary;
  start.args = {"BBS"};
  start.prefix = prefix;
  return ShellCommandOf(start);
}

// A tmux server of the test's own, with one session that runs qorvin in the
// tree from a shell that then records the status and the terminal modes.
struct Terminal {
  // Held by reference and still used by the destructor, so the tree must outlive the Terminal.
  const FaultTree& tree;
  // The pid keeps test processes that run side by side on separate servers.
  std::string server = "qorvin-faults-" + std::to_string(getpid());
  std::string status_path, stty_path;

  explicit Terminal(const FaultTree& t, const std::vector<std::string>& prefix = {})
      : tree(t), status_path(t.base + "/logs/status"), stty_path(t.base + "/logs/stty") {
    WriteFileBytes(tree.base + "/logs/tmux.conf", "set -g status off\n");
    WriteFileBytes(tree.base + "/logs/run.sh",
                   "cd '" + tree.root + "' || exit 1\n" +
                       "TERM=xterm-256color LANG=C.UTF-8 LC_ALL= " + QorvinCommand(t, prefix) +
                       "\n" + "echo $? >'" + status_path + "'\n" + "stty -a >'" + stty_path +
                       "'\n" + "exec sleep 600\n");
    Tmux("new-session -d -s run -x 80 -y 25 'sh " + tree.base + "/logs/run.sh'");
  }
  ~Terminal() { Tmux("kill-server 2>/dev/null"); }

  std::string Tmux(const std::string& args) const {
    return Output("tmux -L " + server + " -f " + tree.base + "/logs/tmux.conf -u " + args);
  }
  std::string Screen() const { return Tmux("capture-pane -p -t run"); }
  std::string Format(const std::string& format) const {
    std::string value = Tmux("display -p -t run '" + format + "'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Polls the screen until `want` says yes, for at most `deadline_ms`.
  template <typename Want>
  bool WaitFor(Want want, int deadline_ms) const {
    // The deadline is looked at between polls, so a slow `want` can overrun it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (want()) return true;
      for (int i = 0; i < 25; ++i) ShortSleep();
    }
    return false;
  }

  // The pane's shell runs qorvin as its one child, under its own name or,
  // in a cross build, under the emulator's.
  pid_t ProgramPid() const {
    pid_t shell = static_cast<pid_t>(std::stol(std::string("0").append(Format("#{pane_pid}"))));
    DIR* proc = opendir("/proc");
    pid_t found = 0;
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
      std::string stat = FileText(std::string("/proc/") + entry->d_name + "/stat");
      std::size_t close_paren = stat.rfind(')');
      if (close_paren == std::string::npos) continue;
      int ppid = 0;
      char state;
      if (std::sscanf(stat.c_str() + close_paren + 1, " %c %d", &state, &ppid) == 2 &&
          ppid == shell)
        found = static_cast<pid_t>(std::stol(entry->d_name));
    }
    if (proc) closedir(proc);
    return found;
  }
};

// How often the pane shows the line of a finished pass: the transcript
// printed once the screen is given back holds it once, never cut short
// and never twice.
int DoneLines(const std::string& screen) {
  int count = 0;
  std::string line = kProgress + "Done!";
  for (std::size_t at = screen.find(line); at != std::string::npos; at = screen.find(line, at + 1))
    ++count;
  return count;
}

bool HasTmux() { return system("tmux -V >/dev/null 2>&1") == 0; }

// Compares whole words, since stty writes a mode that is off with a dash: "-echo" does not count
// as "echo".
bool ModeOn(const std::string& stty, const std::string& mode) {
  std::istringstream words(stty);
  for (std::string word; words >> word;)
    if (word == mode || word == mode + ";") return true;
  return false;
}

struct SignalCase {
  const char* name;
  int signal;
  bool paused;  // Esc first: the screen waits with no timeout
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class TerminalSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignalTest, GivesTheTerminalBackWithTheFolderComplete) {
  const SignalCase& c = GetParam();
  if (!HasTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string expected = ReferenceFolder(FaultBoards(300));
  FaultTree tree(FaultBoards(300));
  Terminal terminal(tree);

  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Screen().find(kPrompt) != std::string::npos; },
                               20000))
      << "no exit screen:\n"
      << terminal.Screen();
  // The exit screen comes after the pass: FOLDER.FD is already in place.
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
  if (c.paused) {
    terminal.Tmux("send-keys -t run Escape");
    ASSERT_TRUE(terminal.WaitFor(
        [&] { return terminal.Screen().find(kPrompt) == std::string::npos; }, 5000))
        << "Esc did not pause the screen:\n"
        << terminal.Screen();
  }
  pid_t program = terminal.ProgramPid();
  ASSERT_GT(program, 0) << "qorvin is not running";
  ASSERT_EQ(kill(program, c.signal), 0);

  ASSERT_TRUE(terminal.WaitFor([&] { return !FileText(terminal.stty_path).empty(); }, 10000))
      << "the program did not end:\n"
      << terminal.Screen();
  EXPECT_EQ(FileText(terminal.status_path), "0\n");
  EXPECT_EQ(terminal.Format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(terminal.Format("#{cursor_flag}"), "1") << "cursor left hidden";
  std::string stty = FileText(terminal.stty_path);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
    EXPECT_TRUE(ModeOn(stty, mode)) << mode << " not restored:\n" << stty;
  EXPECT_EQ(DoneLines(terminal.Screen()), 1) << terminal.Screen();
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TerminalSignalTest,
    testing::Values(SignalCase{"Interrupt", SIGINT, false}, SignalCase{"Terminate", SIGTERM, false},
                    SignalCase{"InterruptWhilePaused", SIGINT, true},
                    SignalCase{"TerminateWhilePaused", SIGTERM, true},
                    SignalCase{"HangUp", SIGHUP, false}, SignalCase{"Quit", SIGQUIT, false},
                    SignalCase{"UserSignal", SIGUSR1, false},
                    SignalCase{"AlarmWhilePaused", SIGALRM, true},
                    SignalCase{"RealTime", SIGRTMIN, false}),
    ByCaseName());

// A signal between the rename and "Done!" (strace gives it as the run
// enters the directory's sync): the run ends with success, the terminal is
// given back, and the lines printed after the screen say "Done!".
TEST(FaultsTerminalSignal, AfterTheReplaceTheTranscriptSaysDone) {
  if (!HasTmux()) GTEST_SKIP() << "tmux is not installed";
  if (!HasStrace()) GTEST_SKIP() << "strace is not installed";
  std::string expected = ReferenceFolder(FaultBoards(300));
  FaultTree tree(FaultBoards(300));
  Terminal terminal(tree, UnderStrace("inject=fsync:when=2:signal=TERM").prefix);

  ASSERT_TRUE(terminal.WaitFor([&] { return !FileText(terminal.stty_path).empty(); }, 20000))
      << "the program did not end:\n"
      << terminal.Screen();
  EXPECT_EQ(FileText(terminal.status_path), "0\n");
  EXPECT_EQ(terminal.Format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(DoneLines(terminal.Screen()), 1) << terminal.Screen();
  EXPECT_TRUE(SameBytes(tree.Read(kFolder), expected));
  EXPECT_EQ(Listing(tree, "FD"), "FOLDER.FD SETUP.FD");
}

}  // namespace
