// The drive table of the DRIVE_ lines, and the parts of a DOS
// path's lookup that do not depend on the host.
#include "host/dos_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/host_state.h"
#include "host/host_text.h"

int DosDriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

std::uint16_t BeginLookup(std::string_view path, char* host_path) {
  host_path[0] = 0;
  if (path.empty()) {
    DosNoteFailure(std::strerror(ENOENT));
    return kDosFileNotFound;
  }
  // No DOS name holds a zero byte.
  if (path.find('\0') != std::string_view::npos) {
    DosNoteFailure("zero byte in name");
    return kDosPathNotFound;
  }
  return 0;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDots(std::string_view name) { return name == "." || name == ".."; }

// Calls each(name) for every name of a path, empty ones skipped.
template <typename Each>
void ForEachName(std::string_view names, Each each) {
  while (!names.empty()) {
    std::size_t end = 0;
    while (end < names.size() && !IsSeparator(names[end])) ++end;
    if (end > 0) each(names.substr(0, end));
    names.remove_prefix(end < names.size() ? end + 1 : end);
  }
}

}  // namespace

bool DosCollapseDots(std::string_view* path, char* out, std::size_t capacity) {
  std::string_view text = *path;
  if (text.size() < 2 || text[1] != ':' || DosDriveIndex(text[0]) < 0) return true;
  std::string_view names = text.substr(2);
  bool rooted = !names.empty() && IsSeparator(names.front());
  if (!rooted && DosDriveRoot(text[0]).empty()) return true;
  bool dotted = false;
  ForEachName(names, [&dotted](std::string_view name) { dotted = dotted || IsDots(name); });
  if (!dotted) return true;
  // Never longer than the text, but for the backslash of a root.
  if (text.size() + 2 > capacity) {
    DosNoteFailure(std::strerror(ENAMETOOLONG));
    return false;
  }
  std::size_t len = 2;
  std::memcpy(out, text.data(), 2);
  ForEachName(names, [out, &len](std::string_view name) {
    if (name == ".") return;
    if (name == "..") {
      while (len > 2 && out[len - 1] != '\\') --len;
      if (len > 2) --len;  // the name and the backslash before it
      return;
    }
    out[len++] = '\\';
    std::memcpy(out + len, name.data(), name.size());
    len += name.size();
  });
  if (len == 2 && rooted) out[len++] = '\\';
  out[len] = 0;
  *path = std::string_view(out, len);
  return true;
}

void PathBuilder::Append(std::string_view part) {
  if (len + part.size() + 1 > capacity) {
    overflow = true;
    return;
  }
  std::memcpy(out + len, part.data(), part.size());
  len += part.size();
  out[len] = 0;
}

void DosMapDrive(char letter, std::string_view host_dir, DosCharset charset) {
  int index = DosDriveIndex(letter);
  if (index < 0) return;
  // As host text, so that the rest of a path in another character set
  // can follow it.
  static char buffer[3 * kDosRootSize];  // scratch
  std::string_view root = host_dir;      // too long as any text, so kept cut
  DosTextToHost(host_dir, charset, buffer, sizeof buffer, &root);
  std::size_t n = root.size() < kDosRootSize - 1 ? root.size() : kDosRootSize - 1;
  std::memcpy(TheHost.drives.roots[index], root.data(), n);
  TheHost.drives.roots[index][n] = 0;
}

void DosClearDrives() {
  DosEndListingCache();  // what it holds was found through the drives
  HostForgetHeldDirectories();
  for (auto& root : TheHost.drives.roots) root[0] = 0;
  DosNoteDrivesUnread("");
}

void DosNoteDrivesUnread(std::string_view why) {
  char(&reason)[sizeof TheHost.drives.unmapped_reason] = TheHost.drives.unmapped_reason;
  std::snprintf(reason, sizeof reason, why.empty() ? "%s" : "%s (%.*s)", kDosDriveNotMapped,
                static_cast<int>(why.size()), why.data());
}

const char* DosUnmappedDriveReason() { return TheHost.drives.unmapped_reason; }

std::string_view DosDriveRoot(char letter) {
  int index = DosDriveIndex(letter);
  return index < 0 ? std::string_view() : std::string_view(TheHost.drives.roots[index]);
}
