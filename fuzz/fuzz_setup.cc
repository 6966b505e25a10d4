// Fuzz target: SETUP.FD. The origin lines, user slots and addresses taken
// from a whole record are checked against a plain decoding of it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/converter_settings.h"
#include "files/mailer_setup.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string ExpectedOrigin(const std::uint8_t* data, int n) {
  const std::uint8_t* line = data + 6499 + 61 * n;
  // A zero first byte means an empty line whatever follows it. Past this test the text holds a
  // nonzero byte, so the trimming below stops before back() could meet an empty string.
  if (line[0] == 0) return "";
  // All 61 bytes are taken and just the zeros at the end dropped, so a zero inside stays: "ab",
  // zero, "cd" gives five characters.
  std::string text(reinterpret_cast<const char*>(line), 61);
  while (text.back() == 0) text.pop_back();
  return text;
}

std::string ExpectedAddress(const std::uint8_t* data, int k) {
  const std::uint8_t* at = data + 9976 + 8 * k;
  // Low byte first: bytes 0x18 0x01 give 280. Four words of 65535 make 23 characters, which fit
  // text with their closing zero.
  auto word = [&](int i) { return static_cast<unsigned>(at[2 * i] | at[2 * i + 1] << 8); };
  char text[32];
  std::snprintf(text, sizeof text, "%u:%u/%u.%u", word(0), word(1), word(2), word(3));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile("SETUP.FD", data, size);
  ConverterSettings settings;
  settings.FolderPath.assign(FuzzDir());
  int code = RunProgramStep([&] { ReadMailerSetup(settings); });

  // The offsets used further down need a whole record, so a short input is finished with here.
  if (size < kMailerSetupSize) {
    FuzzCheck(code == 1, "a short SETUP.FD must end the run as failed");
    FuzzCheck(StepMessages() == "Unable to read SETUP.FD!\n", "short SETUP.FD message",
              StepMessages());
    return 0;
  }
  FuzzCheck(code == -1, "a whole SETUP.FD record must be read", StepMessages());
  FuzzCheck(StepMessages().empty(), "reading SETUP.FD wrote a message", StepMessages());
  for (int n = 1; n <= 20; ++n)
    FuzzCheck(settings.Origins[n] == ExpectedOrigin(data, n), "origin line", std::to_string(n));
  for (int n = 1; n <= 10; ++n)
    FuzzCheck(settings.UserPresent[n] == (data[10024 + 45 * n] != 0), "user slot",
              std::to_string(n));
  for (int k = 0; k <= 10; ++k)
    FuzzCheck(settings.Addresses[k] == ExpectedAddress(data, k), "address",
              std::to_string(k) + ": " + std::string(settings.Addresses[k].view()));
  return 0;
}
