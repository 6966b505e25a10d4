// Reading SETUP.FD.
#include "files/mailer_setup.h"

#include "failure/abort_run.h"
#include "files/file_paths.h"
#include "files/little_endian.h"
#include "files/record_file.h"
#include "files/settle.h"
#include "files/share_mode.h"
#include "screen/console.h"
#include "text/string_helpers.h"

// Loads SETUP.FD as one record and copies its origin lines, users and addresses into the settings.
// ReadMailerSetup needs FolderPath and ConfigCharset filled in first, as they locate the file.
// Empty origins and absent users are skipped, so those fields keep the defaults set earlier.
void TakeMailerSetup(const MailerSetupRecord& record, ConverterSettings& settings) {
  for (int n = 1; n <= kOriginCount; ++n) {
    const std::uint8_t* line = record.bytes + OriginOffset(n);
    if (line[0] == 0) continue;
    // All 61 bytes, less the zero bytes at the end; inner zeros remain.
    auto& origin = settings.Origins[n];
    // The first byte is not zero, so the trimming below stops at the latest there and never
    // empties the text.
    origin.assign(std::string_view(reinterpret_cast<const char*>(line), kOriginSize));
    while (origin.back() == 0) origin.pop_back();
  }
  for (int n = 1; n <= kUserCount; ++n)
    if (record.bytes[UserOffset(n)] != 0) settings.UserPresent[n] = true;
  for (int k = 0; k < kAddressCount; ++k) {
    const std::uint8_t* address = record.bytes + AddressOffset(k);
    settings.Addresses[k].assign(FormatAddress(GetU16(address, 0), GetU16(address, 2),
                                               GetU16(address, 4), GetU16(address, 6)));
  }
}

void ReadMailerSetup(ConverterSettings& settings) {
  constexpr FailedStep kStep = FailedStep::ReadMailerSetup;
  PathText path;
  SetupFilePath(path, settings);

  SetShareMode(ReadDenyNone);
  RecordFile file;
  if (OpenRecordFile(file, path, settings.ConfigCharset, kMailerSetupSize) != 0) {
    NoteRecordFileFailure(kStep, file);
    AbortRun(kCannotAccessSetup);
  }
  SetShareMode(ReadWriteCompatible);

  static MailerSetupRecord record;  // 14 KB: kept off the stack
  if (SettleRecordFile(file, "SETUP.FD") != 0 || ReadWholeRecord(file, record.bytes) != 0) {
    NoteRecordFileFailure(kStep, file);
    ConsoleWriteLine(kCannotReadSetup);
    if (CloseRecordFile(file) != 0) AbortRun(kCannotCloseSetupAfterRead);
    EndFailedRun();
  }
  TakeMailerSetup(record, settings);
  if (CloseRecordFile(file) != 0) {
    NoteRecordFileFailure(kStep, file);
    AbortRun(kCannotCloseSetup);
  }
}
