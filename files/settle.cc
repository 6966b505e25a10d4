// The settle rule over the host's stamps and clocks.
#include "files/settle.h"

#include <cstdio>

#include "files/files_state.h"
#include "screen/console.h"

namespace {

constexpr std::int64_t kNano = 1'000'000'000;

std::int64_t Newest(const DosFileStamp& stamp) {
  return stamp.changed > stamp.modified ? stamp.changed : stamp.modified;
}

// A look that found no file, or one held or swapped under the open, sees
// a save under way (delete and rename leaves a moment without a name).
bool SaveUnderWay(std::uint16_t status) {
  DosFailureKind kind = DosLastFailureKind();
  return status == kDosFileNotFound || status == kDosSharingViolation ||
         kind == DosFailureKind::HeldByAnother || kind == DosFailureKind::ReplacedWhileOpened;
}

void NoteWait(const RecordFile& file, int changes, std::int64_t waited, bool settled) {
  SettleWait* wait = nullptr;
  for (int i = 0; i < TheFiles.settle.wait_count; ++i)
    if (TheFiles.settle.waits[i].name == file.name) wait = &TheFiles.settle.waits[i];
  if (wait == nullptr) {
    if (TheFiles.settle.wait_count == SettleState::kMaxFiles) return;
    wait = &TheFiles.settle.waits[TheFiles.settle.wait_count++];
    *wait = SettleWait{file.name};
  }
  wait->changes += changes;
  wait->waited += waited;
  wait->settled = settled;
}

void NoteStillWritten(RecordFile& file, std::int64_t bound) {
  char text[80];
  std::snprintf(text, sizeof text, "still being written (changed %d times in %lld s)",
                file.settle_changes, static_cast<long long>(bound / kNano));
  file.own_reason.assign(text);
}

// The looks of a file that is not quiet, from `stamp`, its first. The file
// is held by no handle meanwhile (on Windows an open handle would make a
// save by delete and rename fail); each look opens it anew by its path,
// which also fetches a network file system's attributes afresh, and the
// look that finds it settled keeps its handle.
std::uint16_t WatchUntilSettled(RecordFile& file, DosFileStamp stamp, std::int64_t settle) {
  DosClose(file.handle);
  file.handle = kNoHandle;
  const std::int64_t bound = SettleBoundOf(settle);
  const std::int64_t start = DosSteadyClock();
  std::int64_t stable_since = start;
  bool missing = false;  // the last look found no file to open
  for (;;) {
    std::int64_t now = DosSteadyClock();
    std::int64_t spent = file.settle_waited + (now - start);
    if (spent >= bound) {
      NoteStillWritten(file, bound);
      return kDosReadFault;
    }
    std::int64_t left = settle - (now - stable_since);
    if (bound - spent < left) left = bound - spent;
    std::int64_t left_ms = (left + 999'999) / 1'000'000;
    DosSettlePause(left_ms < kSettleLookMs ? static_cast<unsigned>(left_ms) : kSettleLookMs);

    DosHandle look = kNoHandle;
    DosFileStamp seen;
    std::uint16_t status = DosOpen(file.dos_path, kOpenReadDenyNone, &look, file.charset);
    if (status == 0) status = DosFileStampOf(look, &seen);
    if (status != 0) {
      if (look != kNoHandle) DosClose(look);
      if (!SaveUnderWay(status)) return status;
      if (!missing) {
        ++file.settle_changes;
        stable_since = DosSteadyClock();
      }
      missing = true;
      continue;
    }
    if (missing || !SameStamp(seen, stamp)) {
      missing = false;
      stamp = seen;
      ++file.settle_changes;
      stable_since = DosSteadyClock();
    } else if (DosSteadyClock() - stable_since >= settle) {
      file.handle = look;
      return 0;
    }
    DosClose(look);
  }
}

std::uint16_t WaitUntilSettled(RecordFile& file) {
  if (TheFiles.settle.seconds == 0) return 0;
  DosFileStamp stamp;
  if (std::uint16_t status = DosFileStampOf(file.handle, &stamp)) return status;
  std::int64_t settle = SettleTimeOf(TheFiles.settle.seconds, stamp.granularity);
  if (IsQuiet(stamp, DosWallClock(), settle)) return 0;

  char note[80];
  std::snprintf(note, sizeof note, "Waiting for %.*s to settle ...",
                static_cast<int>(file.name.size()), file.name.data());
  ConsoleShowNote(note);
  int changes_before = file.settle_changes;
  std::int64_t start = DosSteadyClock();
  std::uint16_t status = WatchUntilSettled(file, stamp, settle);
  std::int64_t waited = DosSteadyClock() - start;
  ConsoleEraseNote();
  file.settle_waited += waited;
  NoteWait(file, file.settle_changes - changes_before, waited, status == 0);
  return status;
}

}  // namespace

void ResetSettle(int seconds) {
  TheFiles.settle = SettleState();
  TheFiles.settle.seconds = seconds;
}

std::int64_t SettleTimeOf(int seconds, std::int64_t granularity) {
  return seconds == 0 ? 0 : seconds * kNano + granularity;
}

std::int64_t SettleBoundOf(std::int64_t settle_time) {
  return 2 * settle_time > kSettleBound ? 2 * settle_time : kSettleBound;
}

bool IsQuiet(const DosFileStamp& stamp, std::int64_t now, std::int64_t settle_time) {
  // An empty file is what a save looks like as it begins (COPY empties the
  // file first), and a system may show the new size a moment before the new
  // times (Linux's ext4 frees the blocks in between): never taken at once.
  if (stamp.size == 0) return false;
  std::int64_t newest = Newest(stamp);
  return newest <= now && now - newest >= settle_time;
}

bool SameStamp(const DosFileStamp& a, const DosFileStamp& b) {
  return a.size == b.size && a.modified == b.modified && a.changed == b.changed &&
         a.volume == b.volume && a.file_id == b.file_id;
}

std::uint16_t SettleRecordFile(RecordFile& file, std::string_view name) {
  file.name = name;
  return WaitUntilSettled(file);
}

std::uint16_t SettleAgain(RecordFile& file) { return WaitUntilSettled(file); }
