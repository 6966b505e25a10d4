// HOST LAYER, for POSIX tests only: reading a child's two output pipes.
#pragma once

#include "host/test_process.h"

// Reads both pipes to their ends, whichever fills first, and closes them.
void HostDrainPipes(int out_fd, int err_fd, HostProgramRun& run);
