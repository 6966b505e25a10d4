// The command line of qorvin-inspect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inspect/escape.h"
#include "inspect/file_dump.h"

#include "inspect/systemd_units.h"
#include "run/command_line.h"

enum class InspectMode : unsigned char { Tree, File, Help, Version, Check, Systemd };

struct InspectOptions {
  InspectMode mode = InspectMode::Tree;
  std::string dir;                               // Tree, Check: the argument qorvin would be given
  std::string file;                              // File: the host path of the file to dump
  std::optional<DumpType> type;                  // File: from --type, else from the name
  SystemdUnitKind unit = SystemdUnitKind::Path;  // Systemd: which unit
  bool json = false;
  int settle_seconds = kDefaultSettleSeconds;  // --settle, as qorvin's
  // The character set asked for; without --ascii or --utf8, the locale's.
  std::optional<OutputCharset> charset;
};

struct ParsedOptions {
  InspectOptions options;
  std::string error;  // empty when the command line is good
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The --help text; it names where this platform's package describes the
// JSON form.
std::string InspectUsage();

// Exit status of --check when a run would change FOLDER.FD.
constexpr int kExitWouldChange = 3;
