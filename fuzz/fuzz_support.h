// Shared by the fuzz targets: a scratch directory, input files, the
// program's state reset between inputs, and a check that fails loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The scratch directory, made on first use (on tmpfs where there is one, so
// that the durable replace costs nothing), and made the current directory.
const std::string& FuzzDir();
// FuzzDir() + "/" + name.
std::string FuzzPath(std::string_view name);
void WriteFuzzFile(std::string_view name, const std::uint8_t* data, std::size_t size);
std::string ReadFuzzFile(std::string_view name);
void RemoveFuzzFile(std::string_view name);
// The names in FuzzDir(), sorted and joined by blanks.
std::string FuzzDirListing();

// A fresh memory console, no faults or drives, open mode 2, and program
// ends turned into exceptions. Runs step and gives its exit code, or -1
// when it returned.
int RunProgramStep(const std::function<void()>& step);
// What the step wrote in its message areas, as a headless run prints it.
const std::string& StepMessages();

// A fuzz finding: prints what was wrong and aborts, which libFuzzer records
// as a crash with the input that caused it.
[[noreturn]] void FuzzFail(const char* what, const std::string& detail);
inline void FuzzCheck(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) FuzzFail(what, detail);
}
