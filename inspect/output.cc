// Writing the report, every write checked.
#include "inspect/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/host_text.h"

namespace {

[[noreturn]] void FailWrite(int error) {
  // stdio can fail without setting errno, so 0 becomes EIO; otherwise the message would name no
  // error.
  std::fprintf(stderr, "qorvin-inspect: write error: %s\n",
               std::strerror(error != 0 ? error : EIO));
  // The rest of the report cannot reach its reader either.
  std::_Exit(1);
}

constexpr std::size_t kGathered = 64 * 1024;

void WriteThrough(Output& out, std::string_view bytes) {
  // Cleared so that a failure does not report an older error.
  errno = 0;
  if (!(out.utf8_data ? HostWriteUtf8 : HostWriteText)(out.file, bytes)) FailWrite(errno);
}

void WritePending(Output& out) {
  if (out.pending.empty()) return;
  WriteThrough(out, out.pending);
  out.pending.clear();
}

}  // namespace

Output OutputToFile(std::FILE* file) { return Output{file, nullptr, {}}; }
Output OutputToText(std::string* text) { return Output{nullptr, text, {}}; }
Output OutputDiscarded() { return Output{}; }

void OutputWrite(Output& out, std::string_view bytes) {
  if (out.text) out.text->append(bytes);
  if (!out.file || bytes.empty()) return;
  // What is gathered goes out first to keep the order: with 60 KiB pending, a 10 KiB piece would
  // pass 64 KiB, so the 60 are written and the 10 gathered. A piece of 64 KiB or more finds
  // nothing pending below and goes straight out.
  if (out.pending.size() + bytes.size() > kGathered) WritePending(out);
  if (bytes.size() >= kGathered) WriteThrough(out, bytes);
  else out.pending.append(bytes);
}

void OutputFinish(Output& out) {
  if (!out.file) return;
  WritePending(out);
  errno = 0;
  if (std::fflush(out.file) != 0 || std::ferror(out.file)) FailWrite(errno);
  std::FILE* file = out.file;
  // Cleared before closing, so a second OutputFinish does nothing and later writes to the file are
  // dropped.
  out.file = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) FailWrite(errno);
}
