// Micro-benchmarks of the per-board work: the mapping with every SETUP.FD
// table full, the password checksum, the colour-code strip, and the host
// layer's durable replace of a small FOLDER.FD.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "convert/convert_boards.h"
#include "convert/map_board_to_folder.h"
#include "convert/password_crc.h"
#include "files/mailer_setup.h"
#include "host/console_memory.h"
#include "host/dos_files.h"
#include "tools/bbs_writer.h"

namespace {

// Every origin 61 characters and every address set, so that each compare
// runs its whole length.
ConverterSettings FullSettings() {
  FixtureSetup setup;
  for (int n = 1; n <= 20; ++n) {
    setup.origins[n - 1] = "Origin " + std::to_string(n) + " of the Kyr Test Board ";
    setup.origins[n - 1].resize(61, '*');
    setup.users[(n - 1) % 10] = true;
  }
  for (int k = 0; k <= 10; ++k)
    setup.addresses[k] = {static_cast<std::uint16_t>(21 + k), 65535, 65535, 65535};
  std::string image = SetupFdImage(setup);
  static MailerSetupRecord record;
  std::memcpy(record.bytes, image.data(), sizeof record.bytes);
  ConverterSettings settings;
  settings.IncludeLocal = true;
  settings.IncludePassword = true;
  TakeMailerSetup(record, settings);
  return settings;
}

// The longest fields, colour codes in the name, the last origin and the
// last address matching (lower case in the origin, to fold every letter).
BoardRecord FullBoard() {
  FixtureBoard fixture;
  fixture.name =
      "\x03"
      "1Fido\x03"
      "2Net \x03"
      "3International \x03"
      "4Programmers' Echo Area";
  fixture.name.resize(64, 'x');
  fixture.kind = 2;
  fixture.base_type = 1;
  fixture.message_path = std::string("C:\\BBS\\MSG\\") + std::string(53, 'P');
  std::string origin = "origin 20 of the kyr test board ";
  origin.resize(61, '*');
  fixture.origin_line = origin + " and beyond...";
  fixture.password = "ThePassword12345";
  fixture.has_address = true;
  fixture.address = {31, 65535, 65535, 65535};
  std::string image = BoardImage(fixture);
  BoardRecord board;
  std::memcpy(board.bytes, image.data(), sizeof board.bytes);
  return board;
}

// The tables are prepared once, as the pass does.
void BM_MapBoardToFolder(benchmark::State& state) {
  static MappingTables tables;
  PrepareMapping(FullSettings(), tables);
  BoardRecord board = FullBoard();
  FolderRecord folder = {};
  for (auto _ : state) {
    MapBoardToFolder(folder, board, tables);
    benchmark::DoNotOptimize(folder.bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapBoardToFolder);

void BM_PrepareMapping(benchmark::State& state) {
  ConverterSettings settings = FullSettings();
  static MappingTables tables;
  for (auto _ : state) {
    PrepareMapping(settings, tables);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrepareMapping);

void BM_BoardIsConverted(benchmark::State& state) {
  ConverterSettings settings = FullSettings();
  BoardRecord board = FullBoard();
  for (auto _ : state) benchmark::DoNotOptimize(BoardIsConverted(board, settings));
}
BENCHMARK(BM_BoardIsConverted);

void BM_PasswordCrc(benchmark::State& state) {
  std::string password(static_cast<std::size_t>(state.range(0)), 'k');
  for (auto _ : state) {
    std::string_view text = password;
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(PasswordCrc(text));
  }
  state.SetBytesProcessed(state.iterations() * std::min<std::int64_t>(state.range(0), 16));
}
BENCHMARK(BM_PasswordCrc)->Arg(3)->Arg(16)->Arg(255);

void BM_StripColorCodes(benchmark::State& state) {
  // One colour code every `range(0)` characters, 64 characters in all.
  std::string name;
  while (name.size() < 64) {
    name += '\x03';
    name += '7';
    name.append(static_cast<std::size_t>(state.range(0)), 'n');
  }
  name.resize(64);
  for (auto _ : state) {
    std::string_view text = name;
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StripColorCodes(text));
  }
}
BENCHMARK(BM_StripColorCodes)->Arg(4)->Arg(62);

// DosCreate, the records, DosClose: the temporary file, its fsync, the
// rename and the fsync of the directory, in a directory on the real disk.
void BM_DurableReplace(benchmark::State& state) {
  std::string dir = std::filesystem::current_path().string() + "/bench-replace-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  std::string path = dir + "/FOLDER.FD";
  std::uint8_t record[122] = {};
  for (auto _ : state) {
    DosHandle handle;
    if (DosCreate(path, &handle) != 0) state.SkipWithError("create failed");
    for (int i = 0; i < state.range(0); ++i) {
      std::size_t written;
      DosWrite(handle, record, sizeof record, &written);
    }
    if (DosClose(handle) != 0) state.SkipWithError("close failed");
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableReplace)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  MemoryConsoleReset();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
