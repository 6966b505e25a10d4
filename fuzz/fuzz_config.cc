// Fuzz target: QORVIN.CFG. The reader's settings and drive mappings are
// checked against a plain model of the line and keyword rules.
#include <cstdint>
#include <string>
#include <vector>

#include "files/converter_settings.h"
#include "fuzz/fuzz_support.h"
#include "host/dos_files.h"

namespace {

struct ModelSettings {
  std::string folder_path = "C:\\FD";
  bool include_local = false;
  bool include_password = false;
  std::string drives[26];
  bool refused = false;  // a FOLDER_PATH or DRIVE_ line longer than 255, or UTF-16
};

struct ModelLine {
  std::string text;
  bool cut = false;
};

// Lines end at CR, at LF, or at CR LF taken as one; the data ends at the
// first Ctrl-Z; only a line's first 255 characters count.
std::vector<ModelLine> ModelLines(const std::uint8_t* data, std::size_t size) {
  std::vector<ModelLine> lines;
  std::size_t i = 0;
  auto at_end = [&] { return i >= size || data[i] == 26; };
  auto at_line_end = [&] { return data[i] == '\r' || data[i] == '\n'; };
  while (!at_end()) {
    ModelLine line;
    while (!at_end() && !at_line_end()) {
      if (line.text.size() < 255) line.text.push_back(static_cast<char>(data[i]));
      else if (data[i] != ' ') line.cut = true;  // blanks are trimmed anyway
      ++i;
    }
    if (i < size && data[i] == '\r') {
      ++i;
      if (i < size && data[i] == '\n') ++i;
    } else if (i < size && data[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Trimmed(std::string text, bool left, bool right) {
  while (right && !text.empty() && text.back() == ' ') text.pop_back();
  std::size_t start = 0;
  while (left && start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

bool Begins(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsDrive(const std::string& normal) {
  return Begins(normal, "DRIVE_") && normal.size() >= 7 && normal[6] >= 'A' && normal[6] <= 'Z';
}

void ModelDrive(const std::string& normal, const std::string& line, ModelSettings& model) {
  if (!IsDrive(normal)) return;
  std::string rest = Trimmed(line, true, false).substr(7);
  // A colon right after the letter is how a drive is written: DRIVE_C: is DRIVE_C.
  if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
  std::string value = Trimmed(rest, true, true);
  // A host path cannot hold a zero byte: such a line maps nothing.
  if (value.find('\0') == std::string::npos) model.drives[normal[6] - 'A'] = value;
}

// What ReadConfiguration makes of the file; with early_pass, what the
// silent pass takes: the drive lines alone, a cut one skipped.
ModelSettings Model(const std::uint8_t* data, std::size_t size, bool early_pass) {
  ModelSettings model;
  // A file saved as UTF-16 (its byte order mark in either order) is refused
  // whole, and the early pass takes nothing from it.
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    model.refused = !early_pass;
    return model;
  }
  bool first = true;
  for (const ModelLine& model_line : ModelLines(data, size)) {
    std::string line = model_line.text;
    // A byte order mark before the first line is no text of it.
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    std::string normal = Upper(Trimmed(line, true, true));
    if (normal.empty() || normal[0] == '%') continue;
    // A path cut at 255 characters would name another directory.
    if (model_line.cut && (Begins(normal, "FOLDER_PATH") || IsDrive(normal))) {
      if (early_pass) continue;
      model.refused = true;
      return model;
    }
    if (early_pass) {
      ModelDrive(normal, line, model);
      continue;
    }
    if (Begins(normal, "FOLDER_PATH")) {
      // The value as the line writes it, case and all, never cut.
      std::string value = Trimmed(Trimmed(line, true, true).substr(11), true, false);
      while (!value.empty() && value.back() == '\\') value.pop_back();
      model.folder_path = value;
    } else if (Begins(normal, "INCLUDE_LOCAL")) {
      model.include_local = true;
    } else if (Begins(normal, "INCLUDE_PASSWORD")) {
      model.include_password = true;
    } else {
      ModelDrive(normal, line, model);
    }
  }
  return model;
}

void CheckDrives(const ModelSettings& model, const char* step) {
  for (int d = 0; d < 26; ++d)
    FuzzCheck(DosDriveRoot(static_cast<char>('A' + d)) == model.drives[d], step,
              std::string("drive ") + static_cast<char>('A' + d) + ": got [" +
                  std::string(DosDriveRoot(static_cast<char>('A' + d))) + "] expected [" +
                  model.drives[d] + "]");
}

void CheckSettings(int code, const ConverterSettings& settings, const ModelSettings& model) {
  FuzzCheck(code == -1, "ReadConfiguration ended the run on a readable file", StepMessages());
  FuzzCheck(StepMessages().empty(), "ReadConfiguration wrote a message", StepMessages());
  FuzzCheck(settings.FolderPath == model.folder_path, "FolderPath",
            "got [" + std::string(settings.FolderPath.view()) + "] expected [" + model.folder_path +
                "]");
  FuzzCheck(settings.IncludeLocal == model.include_local, "IncludeLocal");
  FuzzCheck(settings.IncludePassword == model.include_password, "IncludePassword");
  FuzzCheck(settings.MessageDataDir == std::string_view("C:\\BBS\\DFILES\\"),
            "MessageDataDir default");
  CheckDrives(model, "DRIVE_ lines taken by ReadConfiguration");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzFile("QORVIN.CFG", data, size);
  ModelSettings model = Model(data, size, false);

  ConverterSettings settings;
  int code = RunProgramStep([&] {
    TakeConfigFile();
    ReadConfiguration(settings);
  });
  if (model.refused) {
    FuzzCheck(code == 1, "ReadConfiguration took a path line longer than 255 or UTF-16",
              StepMessages());
    FuzzCheck(StepMessages() == "Unable to read QORVIN.CFG!\n",
              "the message of a path line longer than 255 or of UTF-16", StepMessages());
  } else {
    CheckSettings(code, settings, model);
  }

  // The silent early pass takes the same drive lines and nothing else.
  ModelSettings early = Model(data, size, true);
  code = RunProgramStep([] {
    TakeConfigFile();
    ReadDriveMappings();
  });
  FuzzCheck(code == -1 && StepMessages().empty(), "ReadDriveMappings ended or spoke",
            StepMessages());
  CheckDrives(early, "DRIVE_ lines taken by ReadDriveMappings");
  return 0;
}
