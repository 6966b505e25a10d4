// Record files over the DOS handle services.
#include "files/record_file.h"

#include "files/share_mode.h"

std::uint16_t OpenRecordFile(RecordFile& file, std::string_view path,
                             std::uint16_t record_size) {
  file = RecordFile();
  file.record_size = record_size;
  return DosOpen(path, OpenMode, &file.handle);
}

std::uint16_t CreateRecordFile(RecordFile& file, std::string_view path,
                               std::uint16_t record_size) {
  file = RecordFile();
  file.record_size = record_size;
  return DosCreate(path, &file.handle);
}

std::uint16_t ReadRecord(RecordFile& file, void* record) {
  std::size_t got = 0;
  std::uint16_t status = DosRead(file.handle, record, file.record_size, &got);
  file.position += got;
  if (status != 0) return status;
  return got == file.record_size ? 0 : kDosReadFault;
}

std::uint16_t WriteRecord(RecordFile& file, const void* record) {
  std::size_t written = 0;
  std::uint16_t status = DosWrite(file.handle, record, file.record_size, &written);
  if (status != 0) return status;
  return written == file.record_size ? 0 : kDosDiskFull;
}

std::uint16_t RecordFileAtEnd(RecordFile& file, bool* at_end) {
  *at_end = false;
  if (file.position < file.known_size) return 0;
  std::uint16_t status = DosFileSize(file.handle, &file.known_size);
  *at_end = status != 0 || file.position >= file.known_size;
  return status;
}

std::uint16_t CommitRecordFile(RecordFile& file) { return DosCommit(file.handle); }

std::uint16_t CloseRecordFile(RecordFile& file) {
  std::uint16_t status = DosClose(file.handle);
  file.handle = kNoHandle;
  return status;
}

std::uint16_t DiscardRecordFile(RecordFile& file) {
  std::uint16_t status = DosDiscard(file.handle);
  file.handle = kNoHandle;
  return status;
}
