// Gathering the facts of a tree with the converter's own steps.
#include "inspect/tree_facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "convert/map_board_to_folder.h"
#include "files/mailer_setup.h"
#include "files/record_file.h"
#include "files/share_mode.h"
#include "host/console_host.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/process.h"
#include "inspect/host_file.h"
#include "run/abort_run.h"
#include "screen/console.h"
#include "text/string_helpers.h"

namespace {

std::string Resolve(std::string_view dos_path, bool for_create, std::uint16_t* status) {
  static char host[PATH_MAX + 1024];
  *status = DosResolvePath(dos_path, for_create, host, sizeof host);
  return AbsoluteHostPath(host);
}

std::string Joined(std::string_view dir, std::string_view name) {
  std::string path(dir);
  path += name;
  return path;
}

void AddPath(TreeFacts& facts, std::string role, std::string dos_path, bool for_create) {
  PathFact fact{std::move(role), std::move(dos_path), "", 0, for_create};
  fact.host_path = Resolve(fact.dos_path, for_create, &fact.status);
  facts.paths.push_back(std::move(fact));
}

// Whether the pass could make its new FOLDER.FD, asked without making it:
// the name resolves, is no directory, and its directory takes new files.
std::uint16_t ProbeFolderCreate(const PathFact& fact) {
  if (fact.status != 0) return fact.status;
  std::string target = fact.host_path;
  if (char* real = realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kDosAccessDenied;
  std::string dir = target.substr(0, target.rfind('/') + 1);
  if (dir.empty()) dir = ".";
  if (access(dir.c_str(), W_OK | X_OK) != 0) return kDosAccessDenied;
  return 0;
}

// The pass of ConvertBoards up to its writes: the same opens, the same loop
// and selection, one folder buffer reused without clearing.
void PredictConversion(TreeFacts& facts) {
  const ConverterSettings& settings = facts.settings;
  RecordFile boards;
  OpenBoardFile(settings, boards);

  PathFact folder_file{"", Joined(settings.FolderPath, "\\FOLDER.FD"), "", 0, true};
  folder_file.host_path = Resolve(folder_file.dos_path, true, &folder_file.status);
  if (ProbeFolderCreate(folder_file) != 0) {
    ConsoleWriteLine(kCannotCreateFolders);
    facts.failure = RunFailure{RunStep::ConvertBoards, "", folder_file.host_path};
    EndFailedRun();
  }

  FolderRecord folder{};
  BoardRecord board{};
  for (int record = 1; ReadNextBoard(boards, board); ++record) {
    BoardFact fact;
    fact.record = record;
    fact.board = board;
    fact.verdict = JudgeBoard(board, settings);
    if (fact.verdict == BoardVerdict::Converted) {
      MapBoardToFolder(folder, board, settings);
      facts.new_folders.push_back(folder);
      fact.folder_position = static_cast<int>(facts.new_folders.size());
      fact.folder = folder;
      if (!FolderMessagePath(folder).empty())
        fact.message_path_host =
            Resolve(FolderMessagePath(folder), false, &fact.message_path_status);
    }
    facts.boards.push_back(fact);
  }
  if (CloseRecordFile(boards) != 0) AbortRun(kCannotCloseBoards);
  facts.boards_read = true;
}

void ReadOldFolderFile(TreeFacts& facts) {
  std::uint16_t status = 0;
  std::string host =
      Resolve(Joined(facts.settings.FolderPath, "\\FOLDER.FD"), false, &status);
  FolderFileFact& old_file = facts.old_file;
  if (status != 0) return;  // no FOLDER.FD yet: every folder is new
  old_file.present = true;
  std::string bytes;
  if (!ReadHostFile(host, &bytes, &old_file.error)) return;
  std::size_t whole = bytes.size() / kFolderRecordSize;
  old_file.folders.resize(whole);
  for (std::size_t i = 0; i < whole; ++i)
    std::memcpy(old_file.folders[i].bytes, bytes.data() + i * kFolderRecordSize,
                kFolderRecordSize);
  old_file.trailing_bytes = bytes.size() % kFolderRecordSize;
}

void NoteDrives(TreeFacts& facts) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string_view root = DosDriveRoot(letter);
    if (!root.empty()) facts.drives.emplace_back(letter, std::string(root));
  }
}

// Every path the run builds, for as far as it got.
void NotePaths(TreeFacts& facts) {
  AddPath(facts, "STATUS.DAT", Joined(facts.status_dir, "\\STATUS.DAT"), false);
  AddPath(facts, "QORVIN.CFG", kConfigFileName, false);
  if (facts.status_read) {
    AddPath(facts, "MBOARDS.DAT in BoardListDir",
            Joined(BoardListDir(facts.status), "MBOARDS.DAT"), false);
    AddPath(facts, "MBOARDS.DAT in AltBoardListDir",
            Joined(AltBoardListDir(facts.status), "MBOARDS.DAT"), false);
  }
  if (facts.config_read) {
    AddPath(facts, "MBOARDS.DAT", Joined(facts.settings.MessageDataDir, "MBOARDS.DAT"),
            false);
    AddPath(facts, "SETUP.FD", Joined(facts.settings.FolderPath, "\\SETUP.FD"), false);
    AddPath(facts, "FOLDER.FD", Joined(facts.settings.FolderPath, "\\FOLDER.FD"), true);
    facts.paths.back().status = ProbeFolderCreate(facts.paths.back());
  }
}

void RunSteps(TreeFacts& facts, RunStep& step) {
  ReadDriveMappings();
  step = RunStep::ReadSystemStatus;
  ReadSystemStatus(facts.status_dir, facts.status);
  facts.status_read = true;
  step = RunStep::ReadConfiguration;
  ReadConfiguration(facts.settings);
  facts.board_dir_choice = ChooseBoardDir(facts.status);
  ChooseMessageDataDir(facts.status, facts.settings);
  facts.config_read = true;
  step = RunStep::ReadMailerSetup;
  ReadMailerSetup(facts.settings);
  facts.setup_read = true;
  step = RunStep::ConvertBoards;
  PredictConversion(facts);
}

}  // namespace

std::string_view RunStepName(RunStep step) {
  switch (step) {
    case RunStep::ReadSystemStatus: return "ReadSystemStatus";
    case RunStep::ReadConfiguration: return "ReadConfiguration";
    case RunStep::ReadMailerSetup: return "ReadMailerSetup";
    case RunStep::ConvertBoards: return "ConvertBoards";
  }
  return "";
}

TreeFacts InspectTree(std::string_view argument) {
  DosCloseAll();
  DosClearDrives();
  SetShareMode(ReadWriteCompatible);
  MemoryConsoleReset();
  SetEndByThrow(true);

  TreeFacts facts;
  facts.argument = argument;
  facts.status_dir = UpperCase(argument).view();
  facts.current_dir = AbsoluteHostPath(".");
  RunStep step = RunStep::ReadSystemStatus;
  try {
    RunSteps(facts, step);
  } catch (const ProgramEnded&) {
    // A probe that found the failure itself has named its path already.
    bool unmapped = std::string_view(DosLastFailureReason()) == kDosDriveNotMapped;
    std::string host_path = facts.failure ? facts.failure->host_path
                            : unmapped    ? ""
                                          : AbsoluteHostPath(DosLastHostPath());
    facts.failure = RunFailure{step, TheMemoryConsole.messages, host_path};
  }
  NoteDrives(facts);
  NotePaths(facts);
  if (!facts.failure) ReadOldFolderFile(facts);
  return facts;
}
