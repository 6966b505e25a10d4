// The conversion pass.
#include "convert/convert_boards.h"

#include <cstring>

#include "convert/map_board_to_folder.h"
#include "failure/abort_run.h"
#include "files/file_paths.h"
#include "files/folder_record.h"
#include "files/record_file.h"
#include "files/settle.h"
#include "files/share_mode.h"
#include "screen/console.h"

namespace {

constexpr FailedStep kStep = FailedStep::ConvertBoards;

// The old FOLDER.FD's block that a compare reads alongside: a buffer, as
// a handle's is, out of the pass's record; its records mean something
// only as far as the pass's old_count says. A run compares once.
FolderRecord old_block[512];

[[noreturn]] void FailReading(RecordFile& boards) {
  NoteRecordFileFailure(kStep, boards);
  ConsoleWriteLine(kCannotReadBoards);
  if (CloseRecordFile(boards) != 0) AbortRun(kCannotCloseBoardsAfterRead);
  EndFailedRun();
}

[[noreturn]] void FailWriting(RecordFile& folders) {
  NoteRecordFileFailure(kStep, folders);
  ConsoleWriteLine(kCannotWriteFolders);
  if (DiscardRecordFile(folders) != 0) AbortRun(kCannotCloseFoldersAfterWrite);
  EndFailedRun();
}

// The pass from its first board again, MBOARDS.DAT rewound already: the
// folders made so far dropped and the folder buffer as at the start; the
// progress text stays as it is.
void BeginPassAgain(BoardPass& pass) {
  pass.folder = FolderRecord();
  pass.board = nullptr;
  switch (pass.mode) {
    case PassMode::Write:
      if (EmptyRecordFile(pass.folders) != 0) FailWriting(pass.folders);
      break;
    case PassMode::Compare:
      pass.same = pass.old_present;
      pass.old_offset = 0;
      pass.old_count = pass.old_next = 0;
      break;
    case PassMode::Forecast: break;
  }
}

// The end of MBOARDS.DAT, or a partial record or failed read there: null
// when the file is as it was at its open; else the first board of the file
// read again. `status` is that of the read.
[[gnu::noinline]] const BoardRecord* TakeBoardAtEnd(BoardPass& pass, std::uint16_t status) {
  for (;;) {
    bool again = false;
    if (ReadAgainIfChanged(pass.boards, &again) != 0) FailReading(pass.boards);
    if (!again) {
      if (status != 0) FailReading(pass.boards);
      return nullptr;
    }
    BeginPassAgain(pass);
    const std::uint8_t* record = nullptr;
    status = NextRecord(pass.boards, &record);
    if (status == 0 && record != nullptr) return reinterpret_cast<const BoardRecord*>(record);
  }
}

// The next board, in place in the host layer's buffer; null at the end.
// A board list that changed while it was read is read again from its
// start (TakeBoardAtEnd), so that no pass mixes two versions of it.
const BoardRecord* TakeBoard(BoardPass& pass) {
  const std::uint8_t* record = nullptr;
  std::uint16_t status = NextRecord(pass.boards, &record);
  if (status == 0 && record != nullptr) [[likely]]
    return reinterpret_cast<const BoardRecord*>(record);
  // A size or position that cannot be had is a read that failed.
  return TakeBoardAtEnd(pass, status);
}

void OpenBoardFile(const ConverterSettings& settings, RecordFile& boards) {
  PathText board_path;
  BoardFilePath(board_path, settings.MessageDataDir);
  SetShareMode(ReadDenyNone);
  if (OpenRecordFile(boards, board_path, DosCharset::Cp437, kBoardRecordSize) != 0) {
    NoteRecordFileFailure(kStep, boards);
    AbortRun(kCannotAccessBoards);
  }
  SetShareMode(ReadWriteCompatible);
  // Before FOLDER.FD is made and the progress text written: a board list
  // that does not settle leaves both as they were.
  if (SettleRecordFile(boards, "MBOARDS.DAT") != 0) FailReading(boards);
}

// The create of a run, foreseen: fails where the create would.
void CheckFolderCreate(const PathText& folder_path, DosCharset charset) {
  if (DosCheckCreate(folder_path, charset) != 0) {
    NoteStepFailureOfDos(kStep, folder_path, DosLastHostPath());
    AbortRun(kCannotCreateFolders);
  }
}

// Compare: the old FOLDER.FD from the lookup the create would make; a
// missing or unreadable one differs.
void OpenOldFolders(BoardPass& pass, const PathText& folder_path, DosCharset charset) {
  HostCreateForecast forecast;
  HostForecastCreate(folder_path, charset, &forecast);
  pass.old_file = forecast.file;
  pass.old_present = forecast.present && forecast.file.handle != -1;
  pass.same = pass.old_present;
}

// Compare: whether the old file's next record holds the folder just made.
bool NextOldFolderIsSame(BoardPass& pass) {
  if (pass.old_next == pass.old_count) {
    std::size_t delivered = 0;
    std::string error;
    if (!HostReadAt(pass.old_file, pass.old_offset, old_block, sizeof old_block, &delivered,
                    &error))
      return false;
    pass.old_count = delivered / kFolderRecordSize;
    pass.old_next = 0;
    pass.old_offset += pass.old_count * kFolderRecordSize;
    if (pass.old_count == 0) return false;  // fewer old folders
  }
  const FolderRecord& old = old_block[pass.old_next++];
  return std::memcmp(pass.folder.bytes, old.bytes, kFolderRecordSize) == 0;
}

// Compare: whether the old file ends with the last folder made.
bool OldFolderFileEndsHere(BoardPass& pass) {
  if (pass.old_next != pass.old_count) return false;
  char byte;
  std::size_t delivered = 0;
  std::string error;
  return HostReadAt(pass.old_file, pass.old_offset, &byte, 1, &delivered, &error) && delivered == 0;
}

// One board, with the settings and the mode as the caller's loop has them:
// the run's loop has it inline, the mode's test out of the loop.
inline bool StepBoard(BoardPass& pass, const ConverterSettings& settings, PassMode mode) {
  const BoardRecord* board = TakeBoard(pass);
  if (board == nullptr) return false;
  if (mode == PassMode::Forecast) {
    pass.board = board;
    pass.verdict = JudgeBoard(*board, settings);
  }
  if (!BoardIsConverted(*board, settings)) return true;
  MapBoardToFolder(pass.folder, *board, pass.tables);
  switch (mode) {
    case PassMode::Write:
      if (WriteRecord(pass.folders, pass.folder.bytes) != 0) [[unlikely]]
        FailWriting(pass.folders);
      break;
    case PassMode::Compare:
      if (pass.same) pass.same = NextOldFolderIsSame(pass);
      break;
    case PassMode::Forecast: break;  // the caller takes it from the pass
  }
  return true;
}

}  // namespace

void BeginBoardPass(BoardPass& pass, const ConverterSettings& settings, PassMode mode) {
  HostCloseRead(&pass.old_file);  // left by a pass that a failure ended
  pass.mode = mode;
  pass.settings = &settings;
  pass.folder = FolderRecord();
  pass.board = nullptr;
  pass.same = pass.old_present = false;
  pass.old_offset = 0;
  pass.old_count = pass.old_next = 0;
  PrepareMapping(settings, pass.tables);
  OpenBoardFile(settings, pass.boards);

  PathText folder_path;
  FolderFilePath(folder_path, settings);
  switch (mode) {
    case PassMode::Write:
      if (CreateRecordFile(pass.folders, folder_path, settings.ConfigCharset, kFolderRecordSize) !=
          0) {
        NoteRecordFileFailure(kStep, pass.folders);
        AbortRun(kCannotCreateFolders);
      }
      ConsoleWrite("Converting MBOARDS.DAT to FOLDER.FD ... ");
      // Painted now, once: a long pass would else show it only with "Done!".
      ConsoleShow();
      break;
    case PassMode::Compare:
      CheckFolderCreate(folder_path, settings.ConfigCharset);
      OpenOldFolders(pass, folder_path, settings.ConfigCharset);
      break;
    case PassMode::Forecast: CheckFolderCreate(folder_path, settings.ConfigCharset); break;
  }
}

bool NextPassBoard(BoardPass& pass) { return StepBoard(pass, *pass.settings, pass.mode); }

bool EndBoardPass(BoardPass& pass) {
  bool same = true;
  switch (pass.mode) {
    case PassMode::Write:
      // Writes are buffered: the last of them reach the disk only here.
      if (CommitRecordFile(pass.folders) != 0) FailWriting(pass.folders);
      break;
    case PassMode::Compare:
      same = pass.same && OldFolderFileEndsHere(pass);
      HostCloseRead(&pass.old_file);
      break;
    case PassMode::Forecast: break;
  }
  // MBOARDS.DAT is closed first: closing FOLDER.FD puts it in place, and
  // after that no failure may leave the run half done.
  if (CloseRecordFile(pass.boards) != 0) {
    NoteRecordFileFailure(kStep, pass.boards);
    AbortRun(kCannotCloseBoards);
  }
  if (pass.mode != PassMode::Write) return same;
  // Noted before the close puts FOLDER.FD in place: a run ended from then
  // on has succeeded, and its transcript says so.
  ConsoleNoteResultWord("Done!");
  if (CloseRecordFile(pass.folders) != 0) {
    NoteRecordFileFailure(kStep, pass.folders);
    AbortRun(kCannotCloseFolders);
  }
  ConsoleWriteResultWord();
  ConsolePause(2000);
  return true;
}

void ResetBoardPass(BoardPass& pass) {
  HostCloseRead(&pass.old_file);
  pass = BoardPass();
}

bool ConvertBoards(BoardPass& pass, const ConverterSettings& settings, PassMode mode) {
  BeginBoardPass(pass, settings, mode);
  switch (mode) {
    case PassMode::Write:
      while (StepBoard(pass, settings, PassMode::Write)) {}
      break;
    case PassMode::Compare:
      while (StepBoard(pass, settings, PassMode::Compare)) {}
      break;
    case PassMode::Forecast:
      while (StepBoard(pass, settings, PassMode::Forecast)) {}
      break;
  }
  return EndBoardPass(pass);
}
