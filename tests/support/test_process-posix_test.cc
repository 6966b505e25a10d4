// The tests' own starter: a program starts with every signal at its
// default, whatever the test process (or the shell that ran it) ignores or
// blocks, but for those the start asks to leave ignored, and a tool gets
// no option of ours.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/test_process.h"

namespace {

// The mask of a /proc/self/status line ("SigIgn:\t0000000000000006") as a
// number.
unsigned long long MaskOf(const std::string& status, const std::string& name) {
  std::size_t at = status.find(name + ":\t");
  if (at == std::string::npos) return ~0ull;
  return std::stoull(status.substr(at + name.size() + 2, 16), nullptr, 16);
}

unsigned long long Bit(int signal_number) { return 1ull << (signal_number - 1); }

TEST(ProgramStartTest, SignalsStartAtTheirDefaults) {
  struct sigaction ignore = {}, old_int = {}, old_quit = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  sigset_t hup, old_mask;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_BLOCK, &hup, &old_mask);

  HostProgramRun run = HostRunTool("/bin/cat", "/", {"/proc/self/status"});

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(MaskOf(run.out, "SigIgn") & (Bit(SIGINT) | Bit(SIGQUIT)), 0u) << run.out;
  EXPECT_EQ(MaskOf(run.out, "SigBlk") & Bit(SIGHUP), 0u) << run.out;
}

TEST(ProgramStartTest, StartsTheSignalsAskedForIgnored) {
  ProgramStart start;
  start.binary = "/bin/cat";
  start.args = {"/proc/self/status"};
  start.dir = std::string("/");  // not the literal: GCC 12 for ARM warns falsely of its copy
  start.of_this_build = false;
  start.ignored_signals = {SIGHUP, SIGTERM};

  HostProgramRun run = HostRunProgram(start);

  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(MaskOf(run.out, "SigIgn") & (Bit(SIGHUP) | Bit(SIGTERM) | Bit(SIGINT)),
            Bit(SIGHUP) | Bit(SIGTERM))
      << run.out;
}

TEST(ProgramStartTest, OnlyOurProgramsAreGivenTheSettleOption) {
  ProgramStart ours;
  ours.binary = "/build/qorvin";
  ours.args = {"BBS"};
  std::vector<std::string> words = ProgramWords(ours);
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words[words.size() - 3], "/build/qorvin");
  EXPECT_EQ(words[words.size() - 2], "--settle=0");
  ours.settle_at_once = false;
  EXPECT_EQ(ProgramWords(ours).back(), "BBS");
  EXPECT_EQ(ProgramWords(ours)[ProgramWords(ours).size() - 2], "/build/qorvin");

  ProgramStart tool;
  tool.binary = "/bin/sh";
  tool.args = {"-c", "true"};
  tool.of_this_build = false;
  EXPECT_EQ(ProgramWords(tool), (std::vector<std::string>{"/bin/sh", "-c", "true"}));
  EXPECT_EQ(ShellCommandOf(tool), "'/bin/sh' '-c' 'true'");
  tool.args = {"it's"};
  EXPECT_EQ(ShellCommandOf(tool), "'/bin/sh' 'it'\\''s'");
}

}  // namespace
