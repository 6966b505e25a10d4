// Gathering the facts of a tree with the converter's own steps.
#include "inspect/tree_facts.h"

#include "convert/map_board_to_folder.h"
#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "files/mailer_setup.h"
#include "files/record_file.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/process.h"
#include "inspect/tree_output.h"
#include "run/program_state.h"
#include "screen/console.h"

namespace {

std::string Resolve(std::string_view dos_path, DosCharset charset, bool for_create,
                    std::uint16_t* status) {
  static char host[kHostPathCapacity];
  *status = DosLookUpPath(dos_path, charset, for_create, host, sizeof host);
  return HostAbsolutePath(host);
}

std::string Joined(std::string_view dir, std::string_view name) {
  std::string path(dir);
  path += name;
  return path;
}

void AddPath(TreeFacts& facts, std::string role, std::string dos_path, DosCharset charset) {
  PathFact fact;
  fact.role = std::move(role);
  fact.dos_path = std::move(dos_path);
  fact.charset = charset;
  fact.host_path = Resolve(fact.dos_path, charset, false, &fact.status);
  if (fact.status != 0) fact.reason = DosLastFailureReason();
  facts.paths.push_back(std::move(fact));
}

// FOLDER.FD from one lookup, as the create makes it: its path, whether the
// pass could make it (the host layer's own check before a create), and
// the file in use, held open for the changes.
void AddFolderPath(TreeFacts& facts, std::string dos_path, DosCharset charset) {
  PathFact fact;
  fact.role = "FOLDER.FD";
  fact.dos_path = std::move(dos_path);
  fact.charset = charset;
  fact.for_create = true;
  HostCreateForecast forecast;
  HostForecastCreate(fact.dos_path, charset, &forecast);
  fact.host_path = HostAbsolutePath(forecast.host_path);
  fact.status = forecast.status;
  fact.reason = forecast.reason;
  facts.paths.push_back(std::move(fact));
  facts.old_file.present = forecast.present;
  facts.old_file.file = forecast.file;
  facts.old_file.error = forecast.error;
}

void NoteDrives(TreeFacts& facts) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string_view root = DosDriveRoot(letter);
    if (!root.empty()) facts.drives.emplace_back(letter, std::string(root));
  }
}

// Every path the run builds, for as far as it got.
void NotePaths(TreeFacts& facts) {
  constexpr DosCharset kBbsText = DosCharset::Cp437;
  const DosCharset config_text = facts.settings.ConfigCharset;
  AddPath(facts, "STATUS.DAT", Joined(facts.status_dir, "\\STATUS.DAT"), DosCharset::Host);
  AddPath(facts, "QORVIN.CFG", kConfigFileName, DosCharset::Host);
  if (facts.status_read) {
    AddPath(facts, "MBOARDS.DAT in BoardListDir",
            Joined(BoardListDir(facts.status), "MBOARDS.DAT"), kBbsText);
    AddPath(facts, "MBOARDS.DAT in AltBoardListDir",
            Joined(AltBoardListDir(facts.status), "MBOARDS.DAT"), kBbsText);
  }
  if (facts.config_read) {
    AddPath(facts, "MBOARDS.DAT", Joined(facts.settings.MessageDataDir, "MBOARDS.DAT"),
            kBbsText);
    AddPath(facts, "SETUP.FD", Joined(facts.settings.FolderPath, "\\SETUP.FD"), config_text);
    AddFolderPath(facts, Joined(facts.settings.FolderPath, "\\FOLDER.FD"), config_text);
  }
}

// What comes before the boards: known once the pass is about to read them,
// or once the run has stopped before.
void WriteHead(TreeFacts& facts, TreeReport* report) {
  if (facts.paths_noted) return;
  facts.paths_noted = true;
  NoteDrives(facts);
  NotePaths(facts);
  if (report) ReportHead(*report, facts);
}

void NoteBoard(TreeFacts& facts, TreeReport* report, bool keep_boards, BoardFact& fact) {
  if (!report && !keep_boards) return;  // --check: the verdict is all that counts
  if (fact.verdict == BoardVerdict::Converted && !FolderMessagePath(fact.folder).empty())
    fact.message_path_host = Resolve(FolderMessagePath(fact.folder), DosCharset::Cp437, false,
                                     &fact.message_path_status);
  if (report) ReportBoard(*report, facts, fact);
  if (keep_boards) facts.boards.push_back(fact);
}

// The pass of ConvertBoards up to its writes: the same opens, the same loop
// and selection, one folder buffer reused without clearing.
void PredictConversion(TreeFacts& facts, TreeReport* report, bool keep_boards) {
  const ConverterSettings& settings = facts.settings;
  RecordFile boards;
  OpenBoardFile(settings, boards);

  // The create of the pass, foreseen: it fails where the create would.
  PathText folder_path;
  JoinPath(folder_path, settings.FolderPath, "\\FOLDER.FD");
  if (DosCheckCreate(folder_path, settings.ConfigCharset) != 0) {
    NoteStepFailure(FailedStep::ConvertBoards, folder_path, DosLastHostPath(),
                    DosLastFailureReason());
    AbortRun(kCannotCreateFolders);
  }

  WriteHead(facts, report);
  static MappingTables tables;  // prepared once, as the pass does
  PrepareMapping(settings, tables);
  FolderRecord folder{};
  BoardRecord board{};
  BoardFact fact;
  while (ReadNextBoard(boards, board)) {
    fact.record = static_cast<int>(++facts.board_records);
    fact.board = board;
    fact.verdict = JudgeBoard(board, settings);
    fact.folder_position = 0;
    fact.message_path_host.clear();
    fact.message_path_status = 0;
    if (fact.verdict == BoardVerdict::Converted) {
      MapBoardToFolder(folder, board, tables);
      FolderListAdd(facts.new_folders, folder);
      fact.folder_position = static_cast<int>(facts.new_folders.size);
      fact.folder = folder;
    }
    NoteBoard(facts, report, keep_boards, fact);
  }
  if (CloseRecordFile(boards) != 0) AbortRun(kCannotCloseBoards);
  facts.boards_read = true;
}

// Reads the FOLDER.FD in use a block at a time and matches it against the
// new folders; its records are read back later only where the report
// shows them.
void MatchOldFolderFile(TreeFacts& facts) {
  FolderFileFact& old_file = facts.old_file;
  // No FOLDER.FD yet: every folder is new.
  if (!old_file.present || old_file.file.handle == -1) return;

  FolderMatcher matcher;
  BeginFolderMatch(matcher, facts.new_folders);
  static FolderRecord block[512];
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t delivered = 0;
    if (!HostReadAt(old_file.file, offset, block, sizeof block, &delivered, &old_file.error))
      return;
    std::size_t whole = delivered / kFolderRecordSize;
    for (std::size_t i = 0; i < whole; ++i) MatchOldFolder(matcher, block[i]);
    old_file.folders += whole;
    offset += whole * kFolderRecordSize;
    if (delivered < sizeof block) {
      old_file.trailing_bytes = delivered % kFolderRecordSize;
      break;
    }
  }
  facts.match = EndFolderMatch(matcher, old_file.trailing_bytes);
}

void RunSteps(TreeFacts& facts, TreeReport* report, bool keep_boards) {
  ReadDriveMappings();
  ReadSystemStatus(facts.status_dir, facts.status);
  facts.status_read = true;
  ReadConfiguration(facts.settings);
  facts.board_dir_choice = ChooseBoardDir(facts.status);
  ChooseMessageDataDir(facts.status, facts.settings);
  facts.config_read = true;
  ReadMailerSetup(facts.settings);
  facts.setup_read = true;
  PredictConversion(facts, report, keep_boards);
}

}  // namespace

bool ReadOldFolder(const TreeFacts& facts, std::uint64_t position, FolderRecord* folder,
                   std::string* error) {
  std::size_t delivered = 0;
  if (!HostReadAt(facts.old_file.file, (position - 1) * kFolderRecordSize, folder->bytes,
                  kFolderRecordSize, &delivered, error))
    return false;
  if (delivered == kFolderRecordSize) return true;
  *error = "the file became shorter while it was read";
  return false;
}

TreeFacts InspectTree(std::string_view argument, TreeReport* report, bool keep_boards) {
  ResetProgramForSteps();
  TreeFacts facts;
  facts.argument = argument;
  facts.status_dir = argument;
  facts.current_dir = HostAbsolutePath(".");
  try {
    RunSteps(facts, report, keep_boards);
  } catch (const ProgramEnded&) {
    const StepFailure& failed = TheStepFailure;
    // For a drive with no DRIVE_ line the record holds the DOS path itself.
    bool unmapped = failed.reason.view().starts_with(kDosDriveNotMapped);
    std::string host_path(unmapped ? "" : failed.host_path.view());
    facts.failure = RunFailure{failed.step, TheMemoryConsole.messages,
                               host_path.empty() ? "" : HostAbsolutePath(host_path),
                               std::string(failed.reason.view())};
  }
  WriteHead(facts, report);
  if (report) ReportBoardsEnd(*report, facts);
  if (!facts.failure) MatchOldFolderFile(facts);
  if (report) ReportTail(*report, facts);
  HostCloseRead(&facts.old_file.file);
  return facts;
}
