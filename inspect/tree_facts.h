// What `qorvin DIR` would do, gathered by running its own steps in their own
// order, the pass forecasting instead of writing: the settings, every path,
// the verdict and folder of every board, the FOLDER.FD in use, and where a
// run would stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert_boards.h"
#include "failure/run_failure.h"
#include "files/board_record.h"
#include "files/config_lines.h"
#include "files/converter_settings.h"
#include "files/folder_record.h"
#include "files/settle.h"
#include "files/system_status.h"
#include "host/host_fs.h"
#include "host/tree_owner.h"
#include "inspect/folder_diff.h"
#include "run/run_record.h"

// One DOS path of the run and the host path it resolves to.
struct PathFact {
  std::string role;      // which file: "STATUS.DAT", "MBOARDS.DAT (BoardListDir)", ...
  std::string dos_path;  // as the run builds it
  DosCharset charset = DosCharset::Cp437;  // of dos_path, by its origin
  // What dos_path is built from, as the user or a file wrote it: the
  // directory's name ("BoardListDir", ...; empty for the current
  // directory) and text, and the file's name put after it.
  std::string dir_name, dir_text, file;
  std::string host_path;     // absolute; as far as it resolved when it did not
  std::uint16_t status = 0;  // 0 when found (or, for FOLDER.FD, creatable)
  bool for_create = false;   // FOLDER.FD: a missing file is fine
  std::string reason;        // the host layer's, when status is not 0
};

// How a folder's origin index came about: the index alone cannot say, 0
// being line 1 of SETUP.FD and no match alike.
enum class OriginMatch : std::uint8_t {
  Matched,       // an entry equals the board's origin line
  NotInSetup,    // no entry does: the folder gets 0, as for line 1
  NoOriginLine,  // the board has none: 0 without a comparison
};

struct BoardFact {
  int record = 0;  // from 1, in MBOARDS.DAT
  BoardRecord board{};
  BoardVerdict verdict = BoardVerdict::Converted;
  int folder_position = 0;                         // from 1 in the new FOLDER.FD; 0 when left out
  FolderRecord folder{};                           // the record the pass would write for it
  OriginMatch origin = OriginMatch::NoOriginLine;  // of the folder
  // Where the folder's message path lies on the host, through the DRIVE_
  // lines, for a folder that has one; the mail processor looks there.
  std::string message_path_host;
  std::uint16_t message_path_status = 0;
};

// The FOLDER.FD that a run would replace, read a record at a time.
struct FolderFileFact {
  bool present = false;
  std::string error;               // why it could not be read, when present
  std::uint64_t folders = 0;       // whole records
  std::size_t trailing_bytes = 0;  // after the last whole record
  // Opened by the lookup that checks the create, and open while the
  // report reads records back.
  HostReadFile file;
};

// Where a run would stop, as the failing step recorded it.
struct RunFailure {
  FailedStep step = FailedStep::None;
  std::string messages;   // the lines exactly as a headless qorvin prints them
  std::string host_path;  // the file the step looked at; empty for an unmapped drive
  std::string reason;     // "No such file or directory", ...
  DosFailureKind kind = DosFailureKind::None;  // what the reason tells, for the hint
  char drive = 0;                              // the drive letter of the DOS path, when it has one
  std::string as_owner;  // "bbs, the owner of STATUS.DAT" when the step had that user's rights
};

struct TreeReport;

struct TreeFacts {
  std::string argument;    // as given
  std::string status_dir;  // StatusDir: the argument as given
  std::string current_dir;
  // Whose rights the look had, as the run's would be: the user it ran as,
  // and whether that is the tree's owner, taken by a start as root; and
  // the owner found (for --systemd's User=), once STATUS.DAT was found.
  TreeOwner run_as;
  bool as_tree_owner = false;
  TreeOwner tree_owner;
  // Where a run would stop, if it would; how far the run's inputs were
  // read says which parts of `run` are filled.
  std::optional<RunFailure> failure;
  // The forecast's run record, read by the run's own steps and forecast by
  // its pass (its StatusDir views the argument only while InspectTree runs).
  RunRecord run;
  bool boards_read = false;
  bool paths_noted = false;  // drives and paths, once the pass is about to read
  std::vector<std::pair<char, std::string>> drives;  // DRIVE_ lines taken
  // What each line of QORVIN.CFG did, once it was read.
  ConfigLines config_lines;
  std::vector<PathFact> paths;
  std::int64_t board_records = 0;  // read from MBOARDS.DAT
  // MBOARDS.DAT changed while it was read, so the pass read it again from
  // its start, as qorvin would: the boards a report shows are those of the
  // first reading; the count, the folders and the changes of the last.
  bool board_list_changed = false;
  FolderList new_folders;                 // byte for byte what qorvin writes
  std::int64_t origins_not_in_setup = 0;  // folders whose origin line is in no entry
  FolderFileFact old_file;
  // Against the FOLDER.FD in use, when the run would succeed and it could be read.
  std::optional<FolderMatch> match;
  // The files the run waited for until they settled, as qorvin would.
  std::vector<SettleWait> settle_waits;
  // Only when asked for: every board's facts (a report writes them as it
  // goes and keeps none).
  std::vector<BoardFact> boards;
};

inline bool StatusRead(const TreeFacts& f) { return f.run.reached >= RunStage::StatusRead; }
inline bool ConfigRead(const TreeFacts& f) { return f.run.reached >= RunStage::ConfigRead; }
inline bool SetupRead(const TreeFacts& f) { return f.run.reached >= RunStage::SetupRead; }

// Runs the reading steps of `qorvin argument` in the current directory and
// writes the report as the facts become known (none without a report).
// Never writes a file; starts the memory console and ends steps by throw.
TreeFacts InspectTree(std::string_view argument, TreeReport* report = nullptr,
                      bool keep_boards = false);

// An old folder by position from 1, read back from the FOLDER.FD in use
// while InspectTree writes the changes; false with the error when the read
// fails.
// --check: the run's own steps with the pass comparing each folder with the
// FOLDER.FD in use. Writes nothing.
enum class CheckVerdict : std::uint8_t { SameBytes, WouldChange, WouldFail };
CheckVerdict CheckTree(std::string_view argument);

// A new board list that would take most folders away, named before the
// changes so that a sysop cannot miss it: an empty MBOARDS.DAT (which still
// gives an empty FOLDER.FD, as a settled empty file must), or one that
// removes more than half of the folders in use.
enum class MassRemoval : std::uint8_t { None, EmptyBoardList, MoreThanHalf };
MassRemoval MassRemovalOf(const TreeFacts& facts);

bool ReadOldFolder(const TreeFacts& facts, std::uint64_t position, FolderRecord* folder,
                   std::string* error);
