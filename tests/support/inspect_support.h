// Shared by the tests of qorvin-inspect: trees to look at, the records of a
// FOLDER.FD, a diff in one line for tables, and the report's lines.
#pragma once

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/folder_record.h"
#include "inspect/folder_diff.h"
#include "tests/support/bbs_tree.h"

// The records of a FOLDER.FD image.
inline std::vector<FolderRecord> FolderRecords(const std::string& bytes) {
  std::vector<FolderRecord> records(bytes.size() / kFolderRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(records[i].bytes, bytes.data() + i * kFolderRecordSize, kFolderRecordSize);
  return records;
}

inline std::string FolderImage(const std::vector<FolderRecord>& records) {
  std::string bytes;
  for (const FolderRecord& r : records)
    bytes.append(reinterpret_cast<const char*>(r.bytes), kFolderRecordSize);
  return bytes;
}

inline std::vector<FolderRecord> FolderRecords(const FolderList& list) {
  std::vector<FolderRecord> records;
  for (std::size_t n = 1; n <= list.size; ++n) records.push_back(FolderListAt(list, n));
  return records;
}

inline std::string FolderImage(const FolderList& list) { return FolderImage(FolderRecords(list)); }

// "+3 -2 ~1>1[title] =4": added new positions, removed old positions,
// changed old>new with the fields, and the count unchanged.
inline std::string DiffSummary(const FolderDiff& diff) {
  std::string s;
  for (int n : diff.added) s.append("+").append(std::to_string(n)).append(" ");
  for (int o : diff.removed) s.append("-").append(std::to_string(o)).append(" ");
  for (const ChangedFolder& c : diff.changed) {
    s.append("~")
        .append(std::to_string(c.old_position))
        .append(">")
        .append(std::to_string(c.new_position))
        .append("[");
    for (std::size_t i = 0; i < c.fields.size(); ++i)
      s.append(i ? "," : "").append(FolderFieldName(c.fields[i]));
    s += "] ";
  }
  return s + "=" + std::to_string(diff.unchanged);
}

inline bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks and line breaks as one blank, so that wrapped text can be
// looked for whole.
inline std::string Flattened(const std::string& text) {
  std::string flat;
  for (char c : text) {
    bool blank = c == ' ' || c == '\n';
    if (blank && (flat.empty() || flat.back() == ' ')) continue;
    flat.push_back(blank ? ' ' : c);
  }
  return flat;
}
