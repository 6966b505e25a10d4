// Fuzz target: STATUS.DAT. A whole record is read byte for byte and the
// board directory chosen from it; a short file ends the run with its one
// message.
#include <cstdint>
#include <cstring>
#include <string>

#include "files/converter_settings.h"
#include "files/system_status.h"
#include "fuzz/fuzz_support.h"

namespace {

// The byte at offset is the length and the text starts one byte later: a length of 3 takes offset
// + 1 to offset + 3.
std::string TextAt(const std::uint8_t* data, std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(data) + offset + 1, data[offset]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile("STATUS.DAT", data, size);
  static SystemStatusRecord record;
  // The record is static and still holds the previous input. Filling it with a fixed byte lets the
  // comparison below show bytes that the read left untouched, which old contents could hide.
  std::memset(record.bytes, 0xA5, sizeof record.bytes);
  int code = RunProgramStep([&] { ReadSystemStatus(FuzzDir(), record); });

  if (size < kSystemStatusSize) {
    FuzzCheck(code == 1, "a short STATUS.DAT must end the run as failed");
    FuzzCheck(StepMessages() == "Unable to read STATUS.DAT!\n", "short STATUS.DAT message",
              StepMessages());
    return 0;
  }
  FuzzCheck(code == -1, "a whole STATUS.DAT record must be read", StepMessages());
  FuzzCheck(StepMessages().empty(), "reading STATUS.DAT wrote a message", StepMessages());
  // Just the record's size is compared, so a longer file is accepted and its tail has no effect.
  FuzzCheck(std::memcmp(record.bytes, data, kSystemStatusSize) == 0,
            "the record is not the file's first 6253 bytes");

  // The expected directories come from the raw input and not from record, so they do not depend on
  // the accessors being checked.
  std::string board_dir = TextAt(data, kBoardListDirOffset);
  std::string alt_dir = TextAt(data, kAltBoardListDirOffset);
  FuzzCheck(BoardListDir(record) == board_dir, "BoardListDir");
  FuzzCheck(AltBoardListDir(record) == alt_dir, "AltBoardListDir");

  ConverterSettings settings;
  // A second step with its own reset; record belongs to this function and carries over from the
  // first.
  code = RunProgramStep([&] { ChooseMessageDataDir(record, settings); });
  FuzzCheck(code == -1 && StepMessages().empty(), "ChooseMessageDataDir ended or spoke");
  std::string chosen(settings.MessageDataDir.view());
  if (data[kUseAltBoardListDirOffset] == 0)
    FuzzCheck(chosen == board_dir, "without the alternate, BoardListDir is taken", chosen);
  else FuzzCheck(chosen == board_dir || chosen == alt_dir, "one of the two directories", chosen);
  return 0;
}
