// Gathering the facts of a tree with the converter's own steps.
#include "inspect/tree_facts.h"

#include "failure/run_failure.h"
#include "files/file_paths.h"
#include "files/files_state.h"
#include "files/settle.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "host/host_state.h"
#include "host/process.h"
#include "host/tree_owner.h"
#include "inspect/tree_report.h"
#include "run/program_state.h"
#include "run/run_record.h"
#include "text/string_helpers.h"

namespace {

std::string Resolve(std::string_view dos_path, DosCharset charset, bool for_create,
                    std::uint16_t* status) {
  static char host[kHostPathCapacity];
  *status = DosLookUpPath(dos_path, charset, for_create, host, sizeof host);
  return HostAbsolutePath(host);
}

// Where a path of the run comes from: its directory's name and text, and
// the file's name.
struct PathOrigin {
  std::string_view dir_name, dir_text, file;
};

PathFact PathFactOf(std::string role, const PathOrigin& origin, std::string_view dos_path,
                    DosCharset charset) {
  PathFact fact;
  fact.role = std::move(role);
  fact.dos_path = dos_path;
  fact.charset = charset;
  fact.dir_name = origin.dir_name;
  fact.dir_text = origin.dir_text;
  fact.file = origin.file;
  return fact;
}

void AddPath(TreeFacts& facts, std::string role, const PathOrigin& origin,
             std::string_view dos_path, DosCharset charset) {
  PathFact fact = PathFactOf(std::move(role), origin, dos_path, charset);
  fact.host_path = Resolve(fact.dos_path, charset, false, &fact.status);
  if (fact.status != 0) fact.reason = DosLastFailureReason();
  facts.paths.push_back(std::move(fact));
}

// FOLDER.FD from one lookup, as the create makes it: its path, whether the
// pass could make it (the host layer's own check before a create), and
// the file in use, held open for the changes.
void AddFolderPath(TreeFacts& facts, const PathOrigin& origin, std::string_view dos_path,
                   DosCharset charset) {
  PathFact fact = PathFactOf("FOLDER.FD", origin, dos_path, charset);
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
  if (ConfigRead(facts)) facts.config_lines = TheFiles.config_lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string_view root = DosDriveRoot(letter);
    if (!root.empty()) facts.drives.emplace_back(letter, std::string(root));
  }
}

// The paths the user who started the run names, looked up with that
// user's rights, as the run finds them: before the tree's owner may be
// taken (QORVIN.CFG may lie in root's own home).
void NoteCallerPaths(TreeFacts& facts) {
  PathText path;
  // A path too long to build is shown as the failure record shows it.
  if (!StatusFilePath(path, facts.status_dir)) path.assign(facts.status_dir);
  AddPath(facts, "STATUS.DAT", {"StatusDir", facts.status_dir, "STATUS.DAT"}, path,
          DosCharset::Host);
  AddPath(facts, "QORVIN.CFG", {"", "", kConfigFileName}, kConfigFileName, DosCharset::Host);
}

// Every path of the tree the run builds, for as far as it got.
void NotePaths(TreeFacts& facts) {
  constexpr DosCharset kBbsText = DosCharset::Cp437;
  const RunRecord& run = facts.run;
  const DosCharset config_text = run.settings.ConfigCharset;
  PathText path;
  if (StatusRead(facts)) {
    // A copy each: the record's accessors give temporaries.
    Text dir = BoardListDir(run.status);
    BoardFilePath(path, dir);
    AddPath(facts, "MBOARDS.DAT in BoardListDir", {"BoardListDir", dir.view(), "MBOARDS.DAT"}, path,
            kBbsText);
    dir = AltBoardListDir(run.status);
    BoardFilePath(path, dir);
    AddPath(facts, "MBOARDS.DAT in AltBoardListDir", {"AltBoardListDir", dir.view(), "MBOARDS.DAT"},
            path, kBbsText);
  }
  if (ConfigRead(facts)) {
    const ConverterSettings& s = run.settings;
    BoardFilePath(path, s.MessageDataDir);
    AddPath(facts, "MBOARDS.DAT", {"MessageDataDir", s.MessageDataDir.view(), "MBOARDS.DAT"}, path,
            kBbsText);
    SetupFilePath(path, s);
    AddPath(facts, "SETUP.FD", {"FOLDER_PATH", s.FolderPath.view(), "SETUP.FD"}, path, config_text);
    FolderFilePath(path, s);
    AddFolderPath(facts, {"FOLDER_PATH", s.FolderPath.view(), "FOLDER.FD"}, path, config_text);
  }
}

// What comes before the boards: known once the pass is about to read them,
// or once the run has stopped before.
void WriteHead(TreeFacts& facts, TreeReport* report) {
  if (facts.paths_noted) return;
  facts.paths_noted = true;
  facts.run_as = HostCurrentUser();
  facts.as_tree_owner = HostActsAsTreeOwner();
  facts.tree_owner = HostTreeOwner();
  NoteDrives(facts);
  NotePaths(facts);
  if (report) report->Head(facts);
}

void NoteBoard(TreeFacts& facts, TreeReport* report, bool keep_boards, BoardFact& fact) {
  if (!report && !keep_boards) return;  // --systemd: no board is shown
  if (fact.verdict == BoardVerdict::Converted && !FolderMessagePath(fact.folder).empty())
    fact.message_path_host = Resolve(FolderMessagePath(fact.folder), DosCharset::Cp437, false,
                                     &fact.message_path_status);
  if (report) report->Board(facts, fact);
  if (keep_boards) facts.boards.push_back(fact);
}

// Asked of the pass's own tables, apart from the mapping.
OriginMatch OriginMatchOf(const BoardPass& pass) {
  if (OriginLineInSetup(*pass.board, pass.tables)) return OriginMatch::Matched;
  return OriginLineView(*pass.board).empty() ? OriginMatch::NoOriginLine : OriginMatch::NotInSetup;
}

// What a reading of MBOARDS.DAT gave, dropped when it is read again.
void ForgetEarlierReading(TreeFacts& facts) {
  facts.board_records = 0;
  facts.new_folders = FolderList();
  facts.origins_not_in_setup = 0;
  facts.boards.clear();
}

// The run's own pass, forecasting: every board with its verdict, and the
// folder of each one converted.
void ForecastConversion(TreeFacts& facts, TreeReport* report, bool keep_boards) {
  BoardPass& pass = facts.run.pass;
  BeginBoardPass(pass, facts.run.settings, PassMode::Forecast);
  WriteHead(facts, report);
  // Every folder's message path is looked up: each directory on the way is
  // read once (InspectTree ends it).
  DosBeginListingCache();
  BoardFact fact;
  int rereads = 0;
  for (;;) {
    bool board = NextPassBoard(pass);
    // Begun again at the first board (a reading that then ends at once
    // too): what is counted starts anew, and the boards already reported
    // are not reported twice.
    if (pass.boards.rereads != rereads) {
      rereads = pass.boards.rereads;
      ForgetEarlierReading(facts);
      report = nullptr;
    }
    if (!board) break;
    fact.record = static_cast<int>(++facts.board_records);
    fact.board = *pass.board;
    fact.verdict = pass.verdict;
    fact.folder_position = 0;
    fact.message_path_host.clear();
    fact.message_path_status = 0;
    fact.origin = OriginMatch::NoOriginLine;
    if (fact.verdict == BoardVerdict::Converted) {
      FolderListAdd(facts.new_folders, pass.folder);
      fact.folder_position = static_cast<int>(facts.new_folders.size);
      fact.folder = pass.folder;
      fact.origin = OriginMatchOf(pass);
      facts.origins_not_in_setup += fact.origin == OriginMatch::NotInSetup;
    }
    NoteBoard(facts, report, keep_boards, fact);
  }
  EndBoardPass(pass);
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

// What the failing step recorded, and what a headless run would have
// printed.
RunFailure FailureOfRun() {
  const StepFailure& failed = TheFailure.noted;
  // For a drive with no DRIVE_ line the record holds the DOS path itself.
  bool unmapped = failed.kind == DosFailureKind::DriveNotMapped;
  std::string host_path(unmapped ? "" : failed.host_path.view());
  std::string_view dos = failed.dos_path.view();
  char drive = dos.size() >= 2 && dos[1] == ':' ? UpperCaseChar(dos[0]) : 0;
  return RunFailure{failed.step,
                    TheHost.memory.messages,
                    host_path.empty() ? "" : HostAbsolutePath(host_path),
                    std::string(failed.reason.view()),
                    failed.kind,
                    drive,
                    std::string(failed.as_owner.view())};
}

// The program's state reset for a forecast; the settle time stays as the
// command line (or a test) set it, and a fault plan that a test has set
// stays in force, so that a test can disturb the files the forecast reads
// (the programs never set one).
void ResetForForecast() {
  DosFaultPlan plan = TheHost.faults;
  int settle_seconds = TheFiles.settle.seconds;
  bool owner_identity = HostOwnerIdentityAllowed();
  ResetProgramForSteps();
  TheHost.faults = plan;
  HostAllowOwnerIdentity(owner_identity);
  ResetSettle(settle_seconds);
}

}  // namespace

MassRemoval MassRemovalOf(const TreeFacts& facts) {
  if (facts.failure || !facts.match || facts.match->removed == 0) return MassRemoval::None;
  if (facts.board_records == 0) return MassRemoval::EmptyBoardList;
  return 2 * facts.match->removed > facts.old_file.folders ? MassRemoval::MoreThanHalf
                                                           : MassRemoval::None;
}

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
  ResetForForecast();
  TreeFacts facts;
  facts.argument = argument;
  facts.status_dir = argument;
  facts.current_dir = HostAbsolutePath(".");
  facts.run.StatusDir = argument;
  try {
    ReadCallerInputs();
    NoteCallerPaths(facts);
    ReadTreeInputs(facts.run);
    ForecastConversion(facts, report, keep_boards);
  } catch (const ProgramEnded&) {
    facts.failure = FailureOfRun();
  }
  DosEndListingCache();
  facts.settle_waits.assign(TheFiles.settle.waits,
                            TheFiles.settle.waits + TheFiles.settle.wait_count);
  facts.board_list_changed = facts.run.pass.boards.rereads > 0;
  WriteHead(facts, report);
  if (report) report->BoardsEnd(facts);
  if (!facts.failure) MatchOldFolderFile(facts);
  if (report) report->Tail(facts);
  HostCloseRead(&facts.old_file.file);
  facts.run.StatusDir = {};
  return facts;
}

CheckVerdict CheckTree(std::string_view argument) {
  ResetForForecast();
  RunRecord& run = TheRun;  // emptied with the program's state
  run.StatusDir = argument;
  try {
    ReadRunInputs(run);
    return ConvertBoards(run.pass, run.settings, PassMode::Compare) ? CheckVerdict::SameBytes
                                                                    : CheckVerdict::WouldChange;
  } catch (const ProgramEnded&) {
    return CheckVerdict::WouldFail;
  }
}
