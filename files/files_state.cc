// The files layer's record and its reset.
#include "files/files_state.h"

constinit FilesState TheFiles;

void ResetFiles() {
  TheFiles = FilesState();
  TheFiles.settle.seconds = 0;
}
