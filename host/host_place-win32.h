// Where a lookup found a file on Windows: its host path, which the one
// open, create or check that follows it uses. Windows keeps no handle on
// the directory between the two.
#pragma once

struct HostPlace {
  char path[4096] = "";  // a handle's host path (kDosHostPathMax)
};
