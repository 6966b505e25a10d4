// Where a walk found a file on POSIX (dos_walk-posix.h): what a lookup
// hands the one open, create or check that follows it.
#pragma once

#include <limits.h>
#include <sys/stat.h>

// The directory that holds the file, held open (an O_PATH handle), and the
// file's name in it.
struct HostPlace {
  int dir_fd = -1;
  int entry_fd = -1;  // an O_PATH handle on the entry itself, when it exists
  char name[NAME_MAX + 1] = "";
  bool exists = false;  // an entry of that name is there, and is no link
  struct stat st = {};  // that entry's
};
