// DOS path texts to Windows paths. DOS paths are native here: a
// drive without a DRIVE_ line is the Windows drive itself, one with a line
// is its host directory. The texts arrive as UTF-8, each made so from the
// character set of its origin (DosTextToHost).
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/dos_path.h"
#include "host/wide_text-win32.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

constexpr std::string_view kLongForm = "\\\\?\\";
constexpr std::string_view kLongShare = "\\\\?\\UNC\\";

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != start[i]) return false;
  }
  return true;
}

// Only a bare drive ("C:", as in C:X) takes its next name without one: a
// colon elsewhere (the drive of \\.\C:\BBS) is a name's own.
void AppendSeparator(PathBuilder& built) {
  if (built.len == 0) return;
  char last = built.out[built.len - 1];
  bool bare_drive = built.len == 2 && last == ':';
  if (!IsSeparator(last) && !bare_drive) built.Append("\\");
}

// What the name `built` (UTF-8) is on the disk: 0 absent, 1 a directory,
// 2 anything else. Its name as the disk spells it goes to `real_name`.
int Lookup(const char* built, char* real_name, std::size_t capacity) {
  static wchar_t wide[kWidePathMax];
  real_name[0] = 0;
  if (!WideFilePath(built, wide, kWidePathMax)) return 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide, &found);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root or a share has no entry of its own to find.
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? 1 : 2;
  }
  FindClose(search);
  WideToUtf8(found.cFileName, real_name, capacity);
  return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? 1 : 2;
}

// Names that Windows would read as a pattern or a stream, not as a file.
bool PlainName(std::string_view name) {
  return name.find_first_of("*?:\"<>|") == std::string_view::npos;
}

std::uint16_t Fails(std::uint16_t code, const char* reason,
                    DosFailureKind kind = DosFailureKind::Plain) {
  DosNoteFailure(reason, kind);
  return code;
}

std::uint16_t NotFound(bool last) {
  return Fails(last ? kDosFileNotFound : kDosPathNotFound, std::strerror(ENOENT));
}

// A drive's own directory that is not there is the DRIVE_ line's fault,
// not the BBS's: the reason says which line.
std::uint16_t CheckDriveRoot(const char* root, char letter) {
  char real_name[1024];
  int kind = Lookup(root, real_name, sizeof real_name);
  if (kind == 1) return 0;
  char reason[128];
  std::snprintf(reason, sizeof reason, "%s (the directory of DRIVE_%c)",
                std::strerror(kind == 0 ? ENOENT : ENOTDIR),
                letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  return Fails(kDosPathNotFound, reason, DosFailureKind::DriveRoot);
}

}  // namespace

// Windows looks every path up anew.
void DosBeginListingCache() {}
void DosEndListingCache() {}

std::uint16_t DosResolvePath(std::string_view path, bool for_create, char* host_path,
                             std::size_t capacity) {
  PathBuilder built{host_path, capacity};
  if (std::uint16_t status = BeginLookup(path, host_path)) return status;
  static char collapsed[3 * kDosHostPathMax + 8];
  if (!DosCollapseDots(&path, collapsed, sizeof collapsed)) return kDosPathNotFound;
  std::string_view rest = path;

  if (StartsWithIgnoringCase(rest, kLongShare)) {
    // The system's long form of a share, or of a drive, names it as it is,
    // whatever the DRIVE_ lines say; the file API gets it in that form.
    built.Append("\\\\");
    rest.remove_prefix(kLongShare.size());
  } else if (rest.substr(0, kLongForm.size()) == kLongForm && rest.size() >= 6 && rest[5] == ':' &&
             DosDriveIndex(rest[4]) >= 0) {
    built.Append(rest.substr(4, 2));
    rest.remove_prefix(6);
  } else if (rest.size() >= 2 && rest[1] == ':' && DosDriveIndex(rest[0]) >= 0) {
    char letter = rest[0];
    std::string_view root = DosDriveRoot(letter);
    if (root.empty()) {
      built.Append(rest.substr(0, 2));  // the Windows drive itself
    } else {
      built.Append(root);
      // A root too long for the buffer is never used cut, nor left out.
      if (built.overflow) return Fails(kDosPathNotFound, std::strerror(ENAMETOOLONG));
      if (std::uint16_t status = CheckDriveRoot(host_path, letter)) return status;
      AppendSeparator(built);
    }
    rest.remove_prefix(2);
  } else if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
    built.Append("\\\\");  // a share: \\server\share\...
    rest.remove_prefix(2);
  }
  if (!rest.empty() && IsSeparator(rest.front()) && built.len == 2 && host_path[1] == ':')
    built.Append("\\");
  else if (!rest.empty() && IsSeparator(rest.front()) && built.len == 0) built.Append("\\");

  // Walk the names; empty ones (doubled or trailing separators) are skipped.
  bool in_share = built.len == 2 && host_path[0] == '\\';
  int share_names = 0;
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\\/");
    std::string_view name = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (name.empty()) continue;
    bool last = rest.find_first_not_of("\\/") == std::string_view::npos;

    AppendSeparator(built);
    std::size_t parent_len = built.len;
    built.Append(name);
    if (built.overflow) return Fails(kDosPathNotFound, std::strerror(ENAMETOOLONG));
    // The server and share of a share path are no entries to look up.
    if (in_share && share_names++ < 2) continue;
    if (name == "." || name == "..") continue;
    if (!PlainName(name)) return NotFound(last);

    char real_name[1024];
    int kind = Lookup(host_path, real_name, sizeof real_name);
    if (kind == 0) {
      if (last && for_create) break;
      return NotFound(last);
    }
    if (!last && kind != 1) return Fails(kDosPathNotFound, std::strerror(ENOTDIR));
    // The name as the disk has it, so that a replaced file keeps its case.
    if (real_name[0] != 0) {
      built.len = parent_len;
      built.Append(real_name);
      if (built.overflow) return Fails(kDosPathNotFound, std::strerror(ENAMETOOLONG));
    }
  }
  if (built.len == 0) built.Append(".");
  return 0;
}
