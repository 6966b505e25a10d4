// The conversion pass.
#include "convert/convert_boards.h"

#include "convert/map_board_to_folder.h"
#include "failure/abort_run.h"
#include "files/folder_record.h"
#include "files/record_file.h"
#include "files/share_mode.h"
#include "screen/console.h"

namespace {

// The folder buffer serves the whole pass: it starts all zero and is
// reused without clearing, as the mail processor's own tools do. Boards are
// read in place from the host layer's buffer.
FolderRecord folder;
MappingTables tables;

constexpr FailedStep kStep = FailedStep::ConvertBoards;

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

// NextBoard, kept where the pass's loop can have it inline.
const BoardRecord* TakeBoard(RecordFile& boards) {
  const std::uint8_t* record = nullptr;
  // A size or position that cannot be had is a read that failed.
  if (NextRecord(boards, &record) != 0) [[unlikely]] FailReading(boards);
  return reinterpret_cast<const BoardRecord*>(record);
}

}  // namespace

void OpenBoardFile(const ConverterSettings& settings, RecordFile& boards) {
  PathText board_path;
  JoinPath(board_path, settings.MessageDataDir, "MBOARDS.DAT");  // 255 + 11 fit
  SetShareMode(ReadDenyNone);
  if (OpenRecordFile(boards, board_path, DosCharset::Cp437, kBoardRecordSize) != 0) {
    NoteRecordFileFailure(kStep, boards);
    AbortRun(kCannotAccessBoards);
  }
  SetShareMode(ReadWriteCompatible);
}

const BoardRecord* NextBoard(RecordFile& boards) { return TakeBoard(boards); }

bool ReadNextBoard(RecordFile& boards, BoardRecord& board) {
  const BoardRecord* next = NextBoard(boards);
  if (next == nullptr) return false;
  board = *next;
  return true;
}

void ConvertBoards(const ConverterSettings& settings) {
  folder = FolderRecord();
  PrepareMapping(settings, tables);
  RecordFile boards;
  OpenBoardFile(settings, boards);

  PathText folder_path;
  JoinPath(folder_path, settings.FolderPath, "\\FOLDER.FD");  // 255 + 10 fit
  RecordFile folders;
  if (CreateRecordFile(folders, folder_path, settings.ConfigCharset, kFolderRecordSize) != 0) {
    NoteRecordFileFailure(kStep, folders);
    AbortRun(kCannotCreateFolders);
  }

  ConsoleWrite("Converting MBOARDS.DAT to FOLDER.FD ... ");
  while (const BoardRecord* board = TakeBoard(boards)) {
    if (!BoardIsConverted(*board, settings)) continue;
    MapBoardToFolder(folder, *board, tables);
    if (WriteRecord(folders, folder.bytes) != 0) [[unlikely]] FailWriting(folders);
  }
  // Writes are buffered: the last of them reach the disk only here.
  if (CommitRecordFile(folders) != 0) FailWriting(folders);

  // MBOARDS.DAT is closed first: closing FOLDER.FD puts it in place, and
  // after that no failure may leave the run half done.
  if (CloseRecordFile(boards) != 0) {
    NoteRecordFileFailure(kStep, boards);
    AbortRun(kCannotCloseBoards);
  }
  if (CloseRecordFile(folders) != 0) {
    NoteRecordFileFailure(kStep, folders);
    AbortRun(kCannotCloseFolders);
  }
  ConsoleWriteLine("Done!");
  ConsolePause(2000);
}
