// For tests only: temporary directories and program runs on
// Windows (CreateProcessW, both outputs drained on their own threads).
#include "tests/support/test_process-win32.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "host/wide_text-win32.h"

namespace {

// The buffer is large enough because UTF-16 never needs more units than UTF-8 has bytes; the one
// extra is for the terminating zero. The text ends at its first zero, so an embedded NUL would cut
// it short.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  if (!Utf8ToWide(utf8, wide.data(), wide.size())) throw std::runtime_error("not UTF-8: " + utf8);
  wide.resize(std::char_traits<wchar_t>::length(wide.c_str()));
  return wide;
}

// One argument as CommandLineToArgvW will read it back.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
  // The space goes between words only, so a caller must begin with an empty line.
  if (!line.empty()) line += L' ';
  // An empty word needs quotes or it would vanish from the argument list. In an unquoted word no
  // quote can follow a backslash, so backslashes stay as they are.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  // A run of backslashes is held back until the next character shows whether to double it. For
  // a\"b the count is 1 at the quote, so 1 * 2 + 1 = 3 backslashes go out before it: two read back
  // as one, and the third escapes the quote.
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled only before a quote.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Drops a carriage return only when a newline follows directly. A lone one stays, and \r\r\n
// becomes \r\n.
std::string WithNewlines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines.push_back(text[i]);
  return lines;
}

// Reads until ReadFile fails, which happens once every write handle to the pipe is closed, the
// ones in this process included.
void Drain(HANDLE pipe, std::string* sink) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink->append(buffer, n);
}

std::wstring SystemProgram(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs, so a result of MAX_PATH or
  // more is a failure too.
  if (n == 0 || n >= MAX_PATH) throw std::runtime_error("no system directory");
  return std::wstring(system, n) + L"\\" + name;
}

// The program and the command line of a start: the program's words as they
// are, or, for a console of a code page's own, cmd setting it first.
void CommandOf(const ProgramStart& start, std::wstring* program, std::wstring* line) {
  std::vector<std::string> words = ProgramWords(start);
  *program = Wide(words[0]);
  line->clear();
  for (const std::string& word : words) AppendQuoted(*line, Wide(word));
  // From here on the line is also read by cmd, which expands % even inside the quotes AppendQuoted
  // adds. Words with such characters are therefore refused, not escaped.
  if (start.console_code_page == 0) return;
  for (const std::string& word : words)
    if (word.find_first_of("&|<>^%!()\"") != std::string::npos)
      throw std::runtime_error("a word that cmd would read as its own: " + word);
  *program = SystemProgram(L"cmd.exe");
  *line = L"cmd.exe /d /c \"chcp " + std::to_wstring(start.console_code_page) + L" >NUL && " +
          *line + L"\"";
}

}  // namespace

std::string HostMakeTempDir(const char* prefix) {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no directory for temporary files");
  // The attempt number changes the name even while the tick count stands still; the sum wraps at
  // 32 bits, which fits the eight hex digits.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t path[MAX_PATH + 64];
    swprintf(path, MAX_PATH + 64, L"%ls%hs%08lX", base, prefix,
             static_cast<unsigned long>(GetTickCount() * 2654435761u + GetCurrentProcessId() +
                                        attempt * 7919u));
    // Creating the directory is itself the check that the name is free, so two processes cannot
    // both get the same one.
    if (CreateDirectoryW(path, nullptr)) {
      char utf8[4 * (MAX_PATH + 64)];
      WideToUtf8(path, utf8, sizeof utf8);
      return utf8;
    }
    // Only a name already taken is worth another try; any other error would meet the next name as
    // well.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

bool HostCanLimitFileSize() { return false; }

HANDLE StartProgram(const ProgramStart& start, HANDLE in, HANDLE out, HANDLE err) {
  // Refused, not ignored: a test that relies on the limit would otherwise run without it.
  if (start.file_size_limit != 0) throw std::runtime_error("file sizes cannot be limited here");
  if (!start.prefix.empty() || !start.env.empty() || !start.closed_fds.empty() ||
      start.user != RunAsUser::Self)
    throw std::runtime_error("a start that only POSIX can make");
  std::wstring program, line;
  CommandOf(start, &program, &line);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::wstring wide_dir = Wide(start.dir);
  // Never the tests' own console, which a run from a terminal has and CI
  // has not.
  bool own_console = start.console_code_page != 0 || !start.of_this_build;
  // A console of its own without a window for a tool or a chosen code page; no console at all for
  // a program of this build with code page 0.
  DWORD console = own_console ? CREATE_NO_WINDOW : DETACHED_PROCESS;
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  // Inheritance must be on for the three standard handles to reach the child.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, console, nullptr,
                      wide_dir.c_str(), &startup, &process))
    throw std::runtime_error("cannot start " + start.binary);
  CloseHandle(process.hThread);
  return process.hProcess;
}

HostProgramRun HostRunProgram(const ProgramStart& start) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !CreatePipe(&err_read, &err_write, &inherit, 0))
    throw std::runtime_error("pipe failed");
  // The child inherits every inheritable handle, so the read ends are taken out; it needs only the
  // write ends.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  HANDLE out_file = INVALID_HANDLE_VALUE;
  if (!start.out_file.empty())
    out_file = CreateFileW(Wide(start.out_file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE process = INVALID_HANDLE_VALUE;
  try {
    if (!start.out_file.empty() && out_file == INVALID_HANDLE_VALUE)
      throw std::runtime_error("cannot write " + start.out_file);
    process = StartProgram(start, null_in, out_file != INVALID_HANDLE_VALUE ? out_file : out_write,
                           err_write);
  } catch (...) {
    // Plain handles have no destructor to close them, so a failed start closes each one that was
    // opened before passing the exception on.
    for (HANDLE handle : {out_read, out_write, err_read, err_write, null_in, out_file})
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    throw;
  }
  // The child has its own copies by now. If these stayed open, the reads below would never come to
  // an end.
  CloseHandle(out_write);
  CloseHandle(err_write);
  CloseHandle(null_in);
  if (out_file != INVALID_HANDLE_VALUE) CloseHandle(out_file);

  HostProgramRun run;
  // Both pipes must be read at once: a child blocked on a full error pipe would never close its
  // output, and reading one after the other would hang.
  std::thread err_reader(Drain, err_read, &run.err);
  Drain(out_read, &run.out_bytes);
  err_reader.join();
  CloseHandle(out_read);
  CloseHandle(err_read);
  // Waiting comes after the reading, since a child with more output than a pipe holds cannot exit
  // until someone reads it.
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  // A process ended by an exception has its status as exit code, which turns negative here:
  // 0xC0000005 becomes -1073741819.
  if (GetExitCodeProcess(process, &code)) run.exit_code = static_cast<int>(code);
  CloseHandle(process);
  // The lines as a POSIX host writes them, for comparisons across both.
  run.out = WithNewlines(run.out_bytes);
  run.err = WithNewlines(run.err);
  return run;
}

HeldFile::~HeldFile() {
  // Null means nothing was ever held; HoldAgainstWriters throws before it would store an invalid
  // handle.
  if (handle != nullptr) CloseHandle(handle);
}

void HoldAgainstWriters(const std::string& name, HeldFile& held) {
  // Only read sharing is granted, so later opens for writing fail until the handle is closed. A
  // reader must itself share write access, because this handle has it.
  HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + name);
  // Some bytes, as the POSIX stand-in is a whole program.
  char bytes[16384] = {};
  DWORD written = 0;
  WriteFile(file, bytes, sizeof bytes, &written, nullptr);
  held.handle = file;
}
