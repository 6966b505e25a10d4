// For the tests: another program holding a file open, as a mail processor
// at work holds FOLDER.FD, until its standard input ends.
//   hold-file PATH SHARING
// SHARING is what it lets others do meanwhile: r (read), w (write) and
// d (delete) in any order. "holding" on standard output says it has the file.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  DWORD share = 0;
  bool known = argc == 3;
  for (const wchar_t* c = known ? argv[2] : L""; *c != 0; ++c) {
    if (*c == L'r') share |= FILE_SHARE_READ;
    else if (*c == L'w') share |= FILE_SHARE_WRITE;
    else if (*c == L'd') share |= FILE_SHARE_DELETE;
    else known = false;
  }
  if (!known) {
    std::fputs("usage: hold-file PATH SHARING (of r, w, d)\n", stderr);
    return 2;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold-file: cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte;
  DWORD n = 0;
  while (ReadFile(input, &byte, 1, &n, nullptr) && n > 0) {}
  CloseHandle(file);
  return 0;
}
