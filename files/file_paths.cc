// The paths of the run's files.
#include "files/file_paths.h"

bool StatusFilePath(PathText& path, std::string_view StatusDir) {
  return JoinPath(path, StatusDir, "\\STATUS.DAT");
}

// The directory texts hold at most 255 characters: these always fit.
void BoardFilePath(PathText& path, std::string_view board_dir) {
  JoinPath(path, board_dir, "MBOARDS.DAT");
}

void SetupFilePath(PathText& path, const ConverterSettings& settings) {
  JoinPath(path, settings.FolderPath, "\\SETUP.FD");
}

void FolderFilePath(PathText& path, const ConverterSettings& settings) {
  JoinPath(path, settings.FolderPath, "\\FOLDER.FD");
}
