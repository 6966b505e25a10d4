// For tests only: a fresh temporary directory, and a program run as a
// script would run it (standard input empty, standard output and error
// caught, in a given directory).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new, empty directory under the system's place for temporary files.
// Throws std::runtime_error when none can be made.
std::string HostMakeTempDir(const char* prefix);

// Who a program started as root runs as (POSIX).
enum class RunAsUser : std::uint8_t {
  Self,    // the tests' own user
  Nobody,  // nobody and nogroup, when the tests run as root
  Ids,     // uid, gid and groups below, when the tests run as root
};

// How a test starts a program. Every start goes through ProgramWords, so
// that each one:
// - runs a program of this build under the build's emulator, when the
//   build is for another processor;
// - gives qorvin and qorvin-inspect --settle=0 unless settle_at_once is
//   off: the tests make their trees just before the run, and only the
//   tests of the settle rule want it to wait;
// - (POSIX) starts with every signal at its default and none blocked: a
//   shell may have started the tests with INT and QUIT ignored. Those in
//   ignored_signals it starts ignored, as nohup or a shell's background
//   job would.
struct ProgramStart {
  std::string binary;
  std::vector<std::string> args;
  std::string dir;  // the program's current directory
  // qorvin, qorvin-inspect or another program of this build; off for a
  // tool of the host (sh, env), which runs as it is and gets no option.
  bool of_this_build = true;
  bool settle_at_once = true;
  std::uint64_t file_size_limit = 0;  // the largest file it may write; 0: no limit
  // POSIX only:
  std::vector<std::string> prefix;   // a tool the program runs under (strace and its options)
  std::vector<std::string> env;      // NAME=value, added to the environment
  std::vector<int> closed_fds;       // standard descriptors closed when it starts
  std::vector<int> ignored_signals;  // ignored when it starts; the rest at their defaults
  RunAsUser user = RunAsUser::Self;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::vector<std::uint32_t> groups;
  // Windows only: the console it runs in, never the tests' own (which a
  // run of the tests from a terminal has and CI has not), so that what it
  // writes to a pipe does not hang on how the tests were started. 0: for a
  // program of this build none, as under a service; for a tool of the host
  // one of its own, without a window (Wine's cmd, started with none, gives
  // the programs it starts no standard handles). Else a console of its own,
  // without a window, whose output code page `chcp` has made this one (its
  // words may then hold none of cmd's &|<>^%!()").
  unsigned console_code_page = 0;
  // Windows only: a file that standard output goes to in place of the pipe
  // (HostRunProgram's `out` then stays empty).
  std::string out_file;
};

// The build's emulator (qemu-user and its options for an ARM build), empty
// for a native build.
std::vector<std::string> EmulatorWords();

// The words the start runs: the prefix, the emulator, the binary, the
// settle option and the arguments.
std::vector<std::string> ProgramWords(const ProgramStart& start);
// The same as one line for a POSIX shell, each word quoted, for a test
// that runs a program through sh or script(1).
std::string ShellCommandOf(const ProgramStart& start);

struct HostProgramRun {
  std::string out;        // standard output, each line ending in \n
  std::string out_bytes;  // standard output as written (CRLF on Windows)
  std::string err;        // standard error, each line ending in \n
  int exit_code = -1;     // -1 when it did not exit by itself
};

// Whether a run can be limited in the size of the files it writes.
bool HostCanLimitFileSize();

// Runs the program to its end, both outputs to pipes.
HostProgramRun HostRunProgram(const ProgramStart& start);
// A tool of the host (sh, env, cmd) run in `dir`.
HostProgramRun HostRunTool(const std::string& tool, const std::string& dir,
                           const std::vector<std::string>& args);

// A file at `name` that no process may open for writing while this lives:
// on POSIX a link to the program the kernel runs this process from (which
// even root may not write): the test program, or under an emulator the
// emulator, which only reads the test program; on Windows a file held open
// without write sharing.
struct HeldFile {
  void* handle = nullptr;
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();
};
void HoldAgainstWriters(const std::string& name, HeldFile& held);
