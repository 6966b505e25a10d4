// Reading STATUS.DAT and choosing the directory of MBOARDS.DAT.
#include "files/system_status.h"

#include "failure/abort_run.h"
#include "failure/run_failure.h"
#include "files/file_paths.h"
#include "files/record_file.h"
#include "files/settle.h"
#include "files/share_mode.h"
#include "screen/console.h"
#include "text/string_helpers.h"

namespace {

// Loads STATUS.DAT as one fixed-size record and derives from it the directory text that goes into
// MessageDataDir. ReadSystemStatus has to fill the record first, since the field readers and the
// two choosers take its bytes as they are. A failed open, read or close ends the run, so a return
// means the record is filled and the file closed.
constexpr int kOpenAttempts = 11;

Text LengthPrefixedAt(const SystemStatusRecord& record, std::size_t offset) {
  std::size_t length = record.bytes[offset];
  return Text(std::string_view(reinterpret_cast<const char*>(record.bytes + offset + 1), length));
}

// The argument names STATUS.DAT itself (what "the path to the STATUS.DAT
// file" may suggest): the reason, whatever it is, says what to give.
bool NamesTheFile(std::string_view StatusDir) {
  std::size_t slash = StatusDir.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? StatusDir : StatusDir.substr(slash + 1);
  return UpperCase(last).view() == "STATUS.DAT";
}

void NoteOpenFailure(std::string_view StatusDir, const RecordFile& file) {
  NoteRecordFileFailure(FailedStep::ReadSystemStatus, file);
  if (!NamesTheFile(StatusDir)) return;
  Str<255> reason(TheFailure.noted.reason.view());
  reason.append(" (give the directory that holds STATUS.DAT)");
  TheFailure.noted.reason.assign(reason.view());
}

}  // namespace

Text AltBoardListDir(const SystemStatusRecord& record) {
  return LengthPrefixedAt(record, kAltBoardListDirOffset);
}

Text BoardListDir(const SystemStatusRecord& record) {
  return LengthPrefixedAt(record, kBoardListDirOffset);
}

bool UseAltBoardListDir(const SystemStatusRecord& record) {
  return record.bytes[kUseAltBoardListDirOffset] != 0;
}

void ReadSystemStatus(std::string_view StatusDir, SystemStatusRecord& record) {
  constexpr FailedStep kStep = FailedStep::ReadSystemStatus;
  PathText path;
  if (!StatusFilePath(path, StatusDir)) {
    NoteStepFailure(kStep, StatusDir, "", kPathTooLong);
    AbortRun(kCannotAccessStatus);
  }

  SetShareMode(ReadDenyNone);
  RecordFile file;
  // The BBS may be rewriting it at this moment: try again at once. An
  // identity that could not be taken is no passing state.
  std::uint16_t status = 1;
  for (int attempt = 0; attempt < kOpenAttempts && status != 0; ++attempt) {
    status = OpenTreeRecordFile(file, path, DosCharset::Host, kSystemStatusSize);
    if (DosLastFailureKind() == DosFailureKind::OwnerIdentity) break;
  }
  if (status != 0) {
    NoteOpenFailure(StatusDir, file);
    AbortRun(kCannotAccessStatus);
  }
  SetShareMode(ReadWriteCompatible);

  // The BBS may be saving it in pieces: read once it has settled.
  if (SettleRecordFile(file, "STATUS.DAT") != 0 || ReadWholeRecord(file, record.bytes) != 0) {
    NoteRecordFileFailure(kStep, file);
    ConsoleWriteLine(kCannotReadStatus);
    if (CloseRecordFile(file) != 0) AbortRun(kCannotCloseStatus);
    EndFailedRun();
  }
  if (CloseRecordFile(file) != 0) {
    NoteRecordFileFailure(kStep, file);
    AbortRun(kCannotCloseStatus);
  }
}

BoardDirChoice ChooseBoardDir(const SystemStatusRecord& record) {
  if (!UseAltBoardListDir(record)) return BoardDirChoice::BoardListDir;
  PathText probe;
  BoardFilePath(probe, BoardListDir(record));
  return FileExists(probe, DosCharset::Cp437) ? BoardDirChoice::BoardListDirHasFile
                                              : BoardDirChoice::AltBoardListDir;
}

BoardDirChoice ChooseMessageDataDir(const SystemStatusRecord& record, ConverterSettings& settings) {
  BoardDirChoice choice = ChooseBoardDir(record);
  if (choice == BoardDirChoice::AltBoardListDir)
    settings.MessageDataDir.assign(AltBoardListDir(record));
  else settings.MessageDataDir.assign(BoardListDir(record));
  return choice;
}
