// Reading one of the four files and laying out its fields.
#include "inspect/file_dump.h"

#include "files/board_record.h"
#include "files/folder_record.h"
#include "files/mailer_setup.h"
#include "files/system_status.h"
#include "inspect/dump_layout.h"
#include "inspect/host_file.h"
#include "text/string_helpers.h"

namespace {

constexpr FileTypeInfo kTypes[] = {
    {DumpType::Status, "STATUS.DAT", "status", kSystemStatusSize,
     "Unable to read STATUS.DAT!"},
    {DumpType::Setup, "SETUP.FD", "setup", kMailerSetupSize, "Unable to read SETUP.FD!"},
    {DumpType::Boards, "MBOARDS.DAT", "boards", kBoardRecordSize,
     "Unable to read MBOARDS.DAT!"},
    {DumpType::Folders, "FOLDER.FD", "folders", kFolderRecordSize, ""},
};

}  // namespace

const FileTypeInfo& DumpTypeInfo(DumpType type) {
  for (const FileTypeInfo& info : kTypes)
    if (info.type == type) return info;
  return kTypes[0];
}

FileLayout LayOutFile(const FileTypeInfo& info, std::size_t size) {
  FileLayout layout;
  switch (info.type) {
    case DumpType::Status:
      layout.records = size / info.record_size;
      layout.trailing = size % info.record_size;
      if (layout.records == 0) layout.problem = info.short_message;
      break;
    case DumpType::Setup:  // one record; a longer file is read no further
      layout.records = size >= info.record_size ? 1 : 0;
      layout.trailing = size - layout.records * info.record_size;
      if (layout.records == 0) layout.problem = info.short_message;
      break;
    case DumpType::Boards:
    case DumpType::Folders:
      layout.records = size / info.record_size;
      layout.trailing = size % info.record_size;
      if (layout.trailing > 0) layout.problem = info.short_message;
      break;
  }
  return layout;
}


std::optional<DumpType> DumpTypeOfName(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  for (const FileTypeInfo& info : kTypes)
    if (UpperCase(name) == info.file_name) return info.type;
  return std::nullopt;
}

std::optional<DumpType> DumpTypeOfWord(std::string_view word) {
  for (const FileTypeInfo& info : kTypes)
    if (word == info.word) return info.type;
  return std::nullopt;
}

std::string_view DumpTypeWord(DumpType type) { return DumpTypeInfo(type).word; }

DumpResult DumpFile(const std::string& path, DumpType type, bool json,
                    OutputCharset charset) {
  const FileTypeInfo& info = DumpTypeInfo(type);
  std::string bytes, error;
  if (!ReadHostFile(path, &bytes, &error)) {
    if (json) return {DumpJson(info, path, nullptr, FileLayout(), error), "", 1};
    return {"", "qorvin-inspect: " + VisibleHost(path, charset) + ": " + error + "\n", 1};
  }
  FileLayout layout = LayOutFile(info, bytes.size());
  int exit_code = layout.problem.empty() ? 0 : 1;
  if (json) return {DumpJson(info, path, &bytes, layout, ""), "", exit_code};
  return {DumpText(info, path, bytes, layout, charset), "", exit_code};
}
