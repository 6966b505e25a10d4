// Reading only what has settled. The BBS and the mail processor save their
// files while QORVIN may read them, and a save is mostly caught between two
// of its writes (DOS's COPY empties the file, then writes it; an emulated
// BBS writes its records in pieces), where the file looks quiet but is cut
// short. So STATUS.DAT, SETUP.FD and MBOARDS.DAT are read only once they
// have stood unchanged for the settle time.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/record_file.h"

// How long a file read must have stood unchanged, in whole seconds: the
// default, and the range --settle accepts (0 reads at once).
inline constexpr int kDefaultSettleSeconds = 2;
inline constexpr int kMaxSettleSeconds = 60;
// How long a file may go on changing before its read fails, and how often
// it is looked at meanwhile.
inline constexpr std::int64_t kSettleBound = 20'000'000'000;  // ns
inline constexpr unsigned kSettleLookMs = 100;

// One file's waits in a run, for the report.
struct SettleWait {
  std::string_view name;    // STATUS.DAT, SETUP.FD or MBOARDS.DAT
  int changes = 0;          // looks that found it changed
  std::int64_t waited = 0;  // ns
  bool settled = false;     // false: its read failed
};

struct SettleState {
  int seconds = kDefaultSettleSeconds;  // the program's --settle
  static constexpr int kMaxFiles = 4;
  SettleWait waits[kMaxFiles];
  int wait_count = 0;
};
// The settle time in force and the waits of the run so far are
// TheFiles.settle (files_state.h). This forgets the waits and sets the time.
void ResetSettle(int seconds);

// The settle time, in nanoseconds, on a file system whose times are as
// coarse as `granularity`: a time rounded down by it would look older than
// it is. 0 for a settle time of 0 seconds.
std::int64_t SettleTimeOf(int seconds, std::int64_t granularity);
// How long a file may go on changing: kSettleBound, or twice a longer
// settle time, so that a file that stands still settles in time.
std::int64_t SettleBoundOf(std::int64_t settle_time);
// Whether a file whose stamp says so is quiet already at `now` (the host's
// time of day): its newer time, of its last change or its last write, at
// least the settle time old. One dated in the future is not, nor an empty
// one, which is waited for like a new one.
bool IsQuiet(const DosFileStamp& stamp, std::int64_t now, std::int64_t settle_time);
// Whether two looks saw the same file with the same size and times.
bool SameStamp(const DosFileStamp& a, const DosFileStamp& b);

// Waits until the file just opened has settled: read at once when it is
// quiet (or the settle time is 0); else closed and looked at again (opened
// anew by its path) until it has stood unchanged through a whole settle
// time on the steady clock, with a note naming `name` on the screen
// meanwhile. The file is then open at its start, by the handle of the last
// look. Fails as a read (kDosReadFault, "still being written ...") when it
// has not settled within its bound, which counts every wait of the file in
// the run; a look that fails for another reason than a save under way
// fails with the host's reason. After a failure the file may be closed
// already, which CloseRecordFile takes as closed.
std::uint16_t SettleRecordFile(RecordFile& file, std::string_view name);
// The same for a file that changed while it was read, before it is read
// again: its name is the one SettleRecordFile was given.
std::uint16_t SettleAgain(RecordFile& file);
