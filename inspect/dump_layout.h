// What the dump knows of each file type and of a file's length in records,
// shared by the text and the JSON dump.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "inspect/escape.h"
#include "inspect/file_dump.h"

struct FileTypeInfo {
  DumpType type;
  std::string_view file_name;
  std::string_view word;
  std::size_t record_size;
  // What qorvin says when the file holds no whole record where it needs one.
  std::string_view short_message;
};

const FileTypeInfo& DumpTypeInfo(DumpType type);

// The file as records; what qorvin would make of its length.
struct FileLayout {
  std::size_t records = 0;
  std::size_t trailing = 0;  // bytes after the records shown
  std::string problem;       // qorvin's words when it would refuse the file
};

FileLayout LayOutFile(const FileTypeInfo& info, std::size_t size);

// Record `index` of the file, copied out of its bytes.
template <typename Record>
Record RecordAt(const std::string& bytes, std::size_t index) {
  Record record{};
  std::memcpy(record.bytes, bytes.data() + index * sizeof record.bytes, sizeof record.bytes);
  return record;
}

std::string DumpText(const FileTypeInfo& info, const std::string& path, const std::string& bytes,
                     const FileLayout& layout, OutputCharset charset);
// `bytes` is null when the file could not be read, `error` saying why.
std::string DumpJson(const FileTypeInfo& info, const std::string& path, const std::string* bytes,
                     const FileLayout& layout, const std::string& error);
