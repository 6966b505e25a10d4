/* durable-copy [--no-sync] IN DIR BYTES: the floor under a qorvin run, one
 * small static process that makes qorvin's system calls for its files and
 * does no user work: reads IN to its end in 64 KiB blocks, writes BYTES
 * bytes in 64 KiB blocks to a new temporary file in DIR, starting the
 * disk's writing of each 8 MiB as it is written (sync_file_range, as
 * qorvin does on Linux), syncs it, renames it to DIR/BASE.OUT and syncs
 * DIR. --no-sync leaves both syncs out, to compare with qorvin whose fsync
 * is made a no-op (which still starts the writing of each 8 MiB).
 * Exits 1 with a line on stderr when any call fails. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 64 * 1024, kWritebackPiece = 8 << 20 };

static char block[kBlock];

static int Fail(const char* what) {
  perror(what);
  return 1;
}

int main(int argc, char** argv) {
  int sync_files = 1;
  if (argc > 1 && strcmp(argv[1], "--no-sync") == 0) {
    sync_files = 0;
    ++argv;
    --argc;
  }
  if (argc != 4) {
    fprintf(stderr, "usage: durable-copy [--no-sync] IN DIR BYTES\n");
    return 2;
  }
  char temporary[4096], final_name[4096];
  snprintf(temporary, sizeof temporary, "%s/.BASE.tmp", argv[2]);
  snprintf(final_name, sizeof final_name, "%s/BASE.OUT", argv[2]);
  long long left = atoll(argv[3]);

  int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(argv[1]);
  ssize_t got;
  while ((got = read(in, block, kBlock)) > 0) {}
  if (got < 0) return Fail("read");
  close(in);

  unlink(temporary);
  int out = open(temporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return Fail(temporary);
  long long written = 0, handed_to_disk = 0;
  while (left > 0) {
    size_t n = left < kBlock ? (size_t)left : kBlock;
    if (write(out, block, n) != (ssize_t)n) return Fail("write");
    left -= (long long)n;
    written += (long long)n;
    if (written - handed_to_disk >= kWritebackPiece) {
      /* A hint, whose failure qorvin ignores too. */
      sync_file_range(out, handed_to_disk, written - handed_to_disk, SYNC_FILE_RANGE_WRITE);
      handed_to_disk = written;
    }
  }
  if (sync_files && fsync(out) != 0) return Fail("fsync");
  if (rename(temporary, final_name) != 0) return Fail("rename");
  int dir = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || (sync_files && fsync(dir) != 0)) return Fail(argv[2]);
  close(dir);
  close(out);
  return 0;
}
