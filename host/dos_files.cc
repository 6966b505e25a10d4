// The DOS file handles over the platform's slot calls: the
// handle table (TheHost.files), each handle's buffer, the fault plan that
// tests use, and the path and reason of the last failure for messages.
#include "host/dos_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_handles.h"
#include "host/host_state.h"
#include "host/host_text.h"
#include "host/process.h"

namespace {

constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices
constexpr std::size_t kBufferSize = 64 * 1024;
// Room past the 64 KiB for the part of one record that records read or
// written in place carry over, so that every read and write of the file
// moves whole 64 KiB blocks at block-aligned offsets, as a plain copy's do.
constexpr std::size_t kRecordSlack = 8 * 1024;

using HandleEntry = DosHandleEntry;

// Records are small: reads and writes go through one buffer per handle so
// that a pass over a million boards is not two million system calls. The
// buffers and each handle's path stand beside the handle table, out of the
// record: a handle's bytes mean something only while it is open, as far
// as its entry counts them, and a run touches the pages of the handles
// it uses only.
char host_paths[kDosHandles][kDosHostPathMax];  // the path each was opened or created by
std::uint8_t buffers[kDosHandles][kBufferSize + kRecordSlack];

int SlotOf(const HandleEntry& entry) { return static_cast<int>(&entry - TheHost.files.handles); }

char* PathOf(const HandleEntry& entry) { return host_paths[SlotOf(entry)]; }

// A failure of an operation on an open handle: the message names its file.
std::uint16_t HandleFailure(const HandleEntry& entry, HostError error) {
  std::strcpy(TheHost.files.last_host_path, PathOf(entry));
  return HostNoteError(error);
}

// A fault of the test plan, worded as the host would word its code.
std::uint16_t InjectedFailure(const HandleEntry* entry) {
  if (entry != nullptr) std::strcpy(TheHost.files.last_host_path, PathOf(*entry));
  HostNoteCodeReason(TheHost.faults.error);
  return TheHost.faults.error;
}

bool Injected(int& count, int fails_at) {
  ++count;
  return fails_at > 0 && count >= fails_at && count < fails_at + TheHost.faults.repeat;
}

// How many records of a batch may pass before the plan's next fault of an
// operation counted by `count`; 0 when the very next one fails.
std::size_t RecordsBeforeFault(int count, int fails_at, std::size_t wanted) {
  if (fails_at <= 0) return wanted;
  long next = static_cast<long>(count) + 1;
  if (next >= fails_at && next < static_cast<long>(fails_at) + TheHost.faults.repeat) return 0;
  if (next > fails_at) return wanted;
  std::size_t before = static_cast<std::size_t>(fails_at - next);
  return before < wanted ? before : wanted;
}

// A DOS text as host text, in its own character set; false with the
// reason noted when it does not fit.
bool ToHostText(std::string_view path, DosCharset charset, std::string_view* text) {
  // Code page 437 takes at most three bytes a character in UTF-8.
  static char buffer[3 * kDosHostPathMax];
  if (DosTextToHost(path, charset, buffer, sizeof buffer, text)) return true;
  DosNoteFailure(std::strerror(ENAMETOOLONG));
  return false;
}

// The host text of a DOS text for a lookup, the host path emptied first;
// false with the reason noted.
bool LookupText(std::string_view path, DosCharset charset, char* host_path,
                std::string_view* text) {
  host_path[0] = 0;
  return ToHostText(path, charset, text);
}

// A lookup's status; an unmapped drive has no host path, so the DOS path
// is what was tried.
std::uint16_t NameUnmapped(std::uint16_t status, std::string_view text, char* host_path,
                           std::size_t capacity) {
  if (status == kDosInvalidDrive)
    std::snprintf(host_path, capacity, "%.*s", static_cast<int>(text.size()), text.data());
  return status;
}

// Opens and creates begin a new story for the messages; the host layer
// finds the file once, into `place`, for the call that follows.
std::uint16_t Locate(std::string_view path, DosCharset charset, bool for_create, HostPlace* place) {
  DosFilesState& files = TheHost.files;
  files.last_failure[0] = 0;
  files.last_failure_kind = DosFailureKind::None;
  std::string_view text;
  if (!LookupText(path, charset, files.last_host_path, &text)) return kDosPathNotFound;
  std::uint16_t status = HostLocate(text, for_create, files.last_host_path,
                                    sizeof files.last_host_path, place);
  if (status != 0) HostForgetPlace(*place);
  return NameUnmapped(status, text, files.last_host_path, sizeof files.last_host_path);
}

// Opens the located file into the slot. A file renamed into place between
// the walk and the open is not the file walked to: the walk is made again,
// so that a link's owner is judged against what it names now.
// A tree file's owner is found on each place walked to, before it opens.
std::uint16_t OpenLocated(int slot, HostPlace& place, std::uint8_t mode, std::string_view path,
                          DosCharset charset, bool tree_file) {
  for (int tries = 1;; ++tries) {
    if (TheHost.faults.after_walk) TheHost.faults.after_walk();
    if (std::uint16_t status = tree_file ? HostTakeTreeOwner(place) : 0) {
      HostForgetPlace(place);
      return status;
    }
    std::uint16_t status = HostOpenSlot(slot, place, mode);
    if (status == 0 || tries == kDosOpenTries ||
        TheHost.files.last_failure_kind != DosFailureKind::ReplacedWhileOpened)
      return status;
    if ((status = Locate(path, charset, false, &place)) != 0) return status;
  }
}

HandleEntry* Entry(DosHandle handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kDosHandles || !TheHost.files.handles[index].open) return nullptr;
  return &TheHost.files.handles[index];
}

// A free slot, or -1 with the reason noted.
int FreeSlot() {
  for (int i = 0; i < kDosHandles; ++i)
    if (!TheHost.files.handles[i].open) return i;
  HostNoteCodeReason(kDosTooManyOpenFiles);
  return -1;
}

DosHandle Take(int slot, bool created) {
  HandleEntry& entry = TheHost.files.handles[slot];
  entry.open = true;
  entry.created = created;
  std::strcpy(PathOf(entry), TheHost.files.last_host_path);
  return static_cast<DosHandle>(slot + kFirstHandle);
}

std::uint8_t* BufferOf(const HandleEntry& entry) { return buffers[SlotOf(entry)]; }

void BeforeBlockRead(const HandleEntry& entry) {
  if (TheHost.faults.before_block_read) TheHost.faults.before_block_read(PathOf(entry));
}

// Moves the part of a record left unread to the buffer's start and reads
// the next 64 KiB block after it; a short read is read on from until the
// buffer holds one whole record, or the file ends.
HostError FillWholeRecords(HandleEntry& entry, std::size_t record_size) {
  std::uint8_t* pool = BufferOf(entry);
  std::size_t left = entry.buffered - entry.taken;
  std::memmove(pool, pool + entry.taken, left);
  entry.buffered = left;
  entry.taken = 0;
  while (entry.buffered < record_size) {
    std::size_t n = 0;
    BeforeBlockRead(entry);
    if (HostError error = HostReadSlot(SlotOf(entry), pool + entry.buffered, kBufferSize, &n))
      return error;
    if (n == 0) break;
    entry.buffered += n;
  }
  return 0;
}

// Writes out the first 64 KiB block of a write buffer filled in place and
// keeps the start of the record that runs past it.
HostError FlushWholeBlock(HandleEntry& entry) {
  std::uint8_t* pool = BufferOf(entry);
  if (HostError error = HostWriteSlot(SlotOf(entry), pool, kBufferSize)) return error;
  entry.buffered -= kBufferSize;
  std::memmove(pool, pool + kBufferSize, entry.buffered);
  return 0;
}

// Writes out what a created file holds in its buffer.
HostError FlushWrites(HandleEntry& entry) {
  if (HostError error = HostWriteSlot(SlotOf(entry), BufferOf(entry), entry.buffered)) return error;
  entry.buffered = 0;
  return 0;
}

// Flushes the buffer, gives the file the permissions it takes over and
// puts it on the disk.
HostError CommitWrites(HandleEntry& entry) {
  if (entry.committed) return 0;
  if (HostError error = FlushWrites(entry)) return error;
  if (HostError error = HostGiveSlotPermissions(SlotOf(entry))) return error;
  if (HostError error = HostSyncSlot(SlotOf(entry))) return error;
  entry.committed = true;
  return 0;
}

void ResetEntry(HandleEntry& entry) {
  entry.open = false;
  entry.created = false;
  entry.committed = false;
  entry.buffered = 0;
  entry.taken = 0;
  PathOf(entry)[0] = 0;
}

std::uint16_t DropCreated(HandleEntry& entry) {
  HostError error = HostDropSlot(SlotOf(entry));
  ResetEntry(entry);
  return error == 0 ? 0 : kDosGeneralFailure;
}

// Closes a handle without putting a created file in place.
void Release(HandleEntry& entry) {
  if (entry.created) {
    DropCreated(entry);
    return;
  }
  HostCloseSlot(SlotOf(entry));
  ResetEntry(entry);
}

// The start of an open or a create: the file's place, the test plan's
// fault for the call (counted in `calls`), and a free slot; the place is
// let go on a failure.
std::uint16_t PlaceAndSlot(std::string_view path, DosCharset charset, bool for_create, int& calls,
                           int fails_at, HostPlace* place, int* slot) {
  if (std::uint16_t status = Locate(path, charset, for_create, place)) return status;
  if (Injected(calls, fails_at)) {
    HostForgetPlace(*place);
    return InjectedFailure(nullptr);
  }
  *slot = FreeSlot();
  if (*slot < 0) {
    HostForgetPlace(*place);
    return kDosTooManyOpenFiles;
  }
  return 0;
}

std::uint16_t Open(std::string_view path, std::uint8_t mode, DosHandle* handle, DosCharset charset,
                   bool tree_file) {
  *handle = kNoHandle;
  HostPlace place;
  int slot = -1;
  if (std::uint16_t status = PlaceAndSlot(path, charset, false, TheHost.faults.opens,
                                          TheHost.faults.open_fails_at, &place, &slot))
    return status;
  if (std::uint16_t status = OpenLocated(slot, place, mode, path, charset, tree_file))
    return status;
  if (HostError error = HostSlotStamp(slot, &TheHost.files.handles[slot].stamp)) {
    HostCloseSlot(slot);
    return HostNoteError(error);
  }
  *handle = Take(slot, false);
  return 0;
}

// The directory of a path: its text up to the separator before its last
// name, as host text (empty for a name alone, or one the host layer
// would refuse whole).
std::string_view DirectoryOf(std::string_view path, DosCharset charset) {
  std::string_view text;
  if (!ToHostText(path, charset, &text)) return {};
  std::size_t end = text.find_last_not_of("\\/");
  std::size_t separator = end == std::string_view::npos ? end : text.find_last_of("\\/", end);
  return separator == std::string_view::npos ? std::string_view() : text.substr(0, separator);
}

}  // namespace

void DosResetFaults() {
  TheHost.faults = DosFaultPlan();
  HostResetFaults();
}

std::uint8_t DosVersionMajor() { return TheHost.files.reported_version; }

void DosPretendVersion(std::uint8_t major) { TheHost.files.reported_version = major; }

const char* DosLastHostPath() { return TheHost.files.last_host_path; }

const char* DosLastFailureReason() { return TheHost.files.last_failure; }

DosFailureKind DosLastFailureKind() { return TheHost.files.last_failure_kind; }

void DosForgetLastFailure() {
  TheHost.files.last_host_path[0] = 0;
  TheHost.files.last_failure[0] = 0;
  TheHost.files.last_failure_kind = DosFailureKind::None;
}

void DosNoteFailure(const char* reason, DosFailureKind kind) {
  TheHost.files.last_failure_kind = kind;
  // Noted for every lookup that fails, so copied plainly.
  std::size_t n = std::strlen(reason);
  if (n >= sizeof TheHost.files.last_failure) n = sizeof TheHost.files.last_failure - 1;
  std::memmove(TheHost.files.last_failure, reason, n);
  TheHost.files.last_failure[n] = 0;
}

std::uint16_t DosLookUpPath(std::string_view path, DosCharset charset, bool for_create,
                            char* host_path, std::size_t capacity) {
  std::string_view text;
  if (!LookupText(path, charset, host_path, &text)) return kDosPathNotFound;
  std::uint16_t status = DosResolvePath(text, for_create, host_path, capacity);
  return NameUnmapped(status, text, host_path, capacity);
}

std::uint16_t DosOpen(std::string_view path, std::uint8_t mode, DosHandle* handle,
                      DosCharset charset) {
  return Open(path, mode, handle, charset, false);
}

std::uint16_t DosOpenTreeFile(std::string_view path, std::uint8_t mode, DosHandle* handle,
                              DosCharset charset) {
  if (std::string_view dir = DirectoryOf(path, charset); !dir.empty()) HostHoldDirectory(dir);
  return Open(path, mode, handle, charset, true);
}

std::uint16_t DosCheckCreate(std::string_view path, DosCharset charset) {
  HostPlace place;
  if (std::uint16_t status = Locate(path, charset, true, &place)) return status;
  return HostCheckCreate(place);
}

std::uint16_t DosCreate(std::string_view path, DosHandle* handle, DosCharset charset) {
  *handle = kNoHandle;
  HostPlace place;
  int slot = -1;
  if (std::uint16_t status = PlaceAndSlot(path, charset, true, TheHost.faults.creates,
                                          TheHost.faults.create_fails_at, &place, &slot))
    return status;
  if (TheHost.faults.after_walk) TheHost.faults.after_walk();
  // No end signal between the temporary's create and its handle, which is
  // how a signal's end finds it to remove it. The checks and the sweep of
  // stale temporaries before the create are held too; none of them waits.
  HoldEndSignals();
  std::uint16_t status = HostCreateSlot(slot, place);
  if (status == 0) *handle = Take(slot, true);
  ReleaseEndSignals();
  return status;
}

std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count, std::size_t* delivered) {
  *delivered = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheHost.faults.reads, TheHost.faults.read_fails_at)) return InjectedFailure(entry);
  std::uint8_t* at = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*delivered < count) {
    if (entry->taken == entry->buffered) {
      std::size_t n = 0;
      BeforeBlockRead(*entry);
      if (HostError error = HostReadSlot(SlotOf(*entry), pool, kBufferSize, &n))
        return HandleFailure(*entry, error);
      if (n == 0) break;
      entry->buffered = n;
      entry->taken = 0;
    }
    std::size_t n = entry->buffered - entry->taken;
    if (n > count - *delivered) n = count - *delivered;
    std::memcpy(at + *delivered, pool + entry->taken, n);
    entry->taken += n;
    *delivered += n;
  }
  return 0;
}

std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::size_t count,
                       std::size_t* written) {
  *written = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheHost.faults.writes, TheHost.faults.write_fails_at)) return InjectedFailure(entry);
  // Opened files are only read.
  if (!entry->created) {
    std::strcpy(TheHost.files.last_host_path, PathOf(*entry));
    HostNoteWriteRefused();
    return kDosAccessDenied;
  }
  entry->committed = false;
  const std::uint8_t* at = static_cast<const std::uint8_t*>(buffer);
  std::uint8_t* pool = BufferOf(*entry);
  while (*written < count) {
    if (entry->buffered >= kBufferSize) {
      if (HostError error = FlushWrites(*entry)) return HandleFailure(*entry, error);
    }
    std::size_t n = kBufferSize - entry->buffered;
    if (n > count - *written) n = count - *written;
    std::memcpy(pool + entry->buffered, at + *written, n);
    entry->buffered += n;
    *written += n;
  }
  return 0;
}

std::uint16_t DosReadRecords(DosHandle handle, std::size_t record_size,
                             const std::uint8_t** records, std::size_t* bytes) {
  *records = nullptr;
  *bytes = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (record_size == 0 || record_size > kRecordSlack) return kDosGeneralFailure;
  std::size_t allowed = RecordsBeforeFault(TheHost.faults.reads, TheHost.faults.read_fails_at,
                                           kBufferSize);
  if (allowed == 0) {
    Injected(TheHost.faults.reads, TheHost.faults.read_fails_at);
    return InjectedFailure(entry);
  }
  if (entry->buffered - entry->taken < record_size) {
    if (HostError error = FillWholeRecords(*entry, record_size))
      return HandleFailure(*entry, error);
  }
  std::size_t left = entry->buffered - entry->taken;
  std::size_t whole = left / record_size;
  if (whole > allowed) whole = allowed;
  // A partial record at the end is one read, as a DosRead of it would be.
  std::size_t given = whole > 0 ? whole * record_size : left;
  if (given == 0) return 0;
  *records = BufferOf(*entry) + entry->taken;
  *bytes = given;
  entry->taken += given;
  TheHost.faults.reads += static_cast<int>(whole > 0 ? whole : 1);
  return 0;
}

std::uint16_t DosWriteRoom(DosHandle handle, std::size_t record_size, std::uint8_t** room,
                           std::size_t* bytes) {
  *room = nullptr;
  *bytes = 0;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (record_size == 0 || record_size > kRecordSlack) return kDosGeneralFailure;
  std::size_t allowed = RecordsBeforeFault(TheHost.faults.writes, TheHost.faults.write_fails_at,
                                           kBufferSize);
  if (allowed == 0) {
    Injected(TheHost.faults.writes, TheHost.faults.write_fails_at);
    return InjectedFailure(entry);
  }
  if (!entry->created) {
    std::strcpy(TheHost.files.last_host_path, PathOf(*entry));
    HostNoteWriteRefused();
    return kDosAccessDenied;
  }
  if (entry->buffered >= kBufferSize) {
    if (HostError error = FlushWholeBlock(*entry)) return HandleFailure(*entry, error);
  }
  // Records that begin inside the first 64 KiB; the last may run past it.
  std::size_t whole = (kBufferSize - entry->buffered + record_size - 1) / record_size;
  if (whole > allowed) whole = allowed;
  *room = BufferOf(*entry) + entry->buffered;
  *bytes = whole * record_size;
  return 0;
}

void DosRoomFilled(DosHandle handle, std::size_t record_size, std::size_t records) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr || !entry->created || records == 0) return;
  entry->buffered += records * record_size;
  entry->committed = false;
  TheHost.faults.writes += static_cast<int>(records);
}

std::uint16_t DosClose(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (Injected(TheHost.faults.closes, TheHost.faults.close_fails_at)) {
    InjectedFailure(entry);
    Release(*entry);
    return TheHost.faults.error;
  }
  if (!entry->created) {
    HostError error = HostCloseSlot(SlotOf(*entry));
    std::uint16_t status = error == 0 ? 0 : HandleFailure(*entry, error);
    ResetEntry(*entry);
    return status;
  }
  if (TheHost.faults.before_rename) TheHost.faults.before_rename();
  // Bytes on the disk first, then the name.
  HostError error = CommitWrites(*entry);
  if (error == 0) error = HostPlaceSlot(SlotOf(*entry));
  if (error != 0) {
    std::uint16_t status = HandleFailure(*entry, error);
    DropCreated(*entry);
    return status;
  }
  // The new file is in place: the run has succeeded, whatever follows.
  ResetEntry(*entry);
  return 0;
}

std::uint16_t DosCommit(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return 0;
  HostError error = CommitWrites(*entry);
  return error == 0 ? 0 : HandleFailure(*entry, error);
}

std::uint16_t DosDiscard(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (!entry->created) return DosClose(handle);
  // A discard is the close of a created file: the fault plan counts it so.
  bool injected = Injected(TheHost.faults.closes, TheHost.faults.close_fails_at);
  if (injected) InjectedFailure(entry);
  std::uint16_t status = DropCreated(*entry);
  return injected ? TheHost.faults.error : status;
}

std::uint16_t DosFileSize(DosHandle handle, std::uint64_t* size) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  std::uint64_t bytes = 0;
  if (HostError error = HostSlotSize(SlotOf(*entry), &bytes)) return HandleFailure(*entry, error);
  *size = bytes + (entry->created ? entry->buffered : 0);
  return 0;
}

std::uint16_t DosFileChanged(DosHandle handle, bool* changed) {
  *changed = false;
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->created) return 0;
  if (TheHost.faults.before_change_check) TheHost.faults.before_change_check(PathOf(*entry));
  DosFileStamp now;
  if (HostError error = HostSlotStamp(SlotOf(*entry), &now)) return HandleFailure(*entry, error);
  const DosFileStamp& then = entry->stamp;
  // A file renamed over, or removed, is whole as the handle reads it; its
  // change time moved with its name only.
  bool status_changed = now.changed != then.changed && now.named;
  *changed = now.size != then.size || now.modified != then.modified || status_changed;
  return 0;
}

std::uint16_t DosRewind(DosHandle handle) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  int slot = SlotOf(*entry);
  HostError error = entry->created ? HostEmptySlot(slot) : HostRewindSlot(slot);
  if (error == 0 && !entry->created) error = HostSlotStamp(slot, &entry->stamp);
  if (error != 0) return HandleFailure(*entry, error);
  entry->buffered = 0;
  entry->taken = 0;
  entry->committed = false;
  return 0;
}

void DosPauseBeforeReread(unsigned milliseconds) {
  if (TheHost.faults.reread_pause) TheHost.faults.reread_pause(milliseconds);
  else HostSleep(milliseconds);
}

std::uint16_t DosFileStampOf(DosHandle handle, DosFileStamp* stamp) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (HostError error = HostSlotStamp(SlotOf(*entry), stamp)) return HandleFailure(*entry, error);
  return 0;
}

std::int64_t DosWallClock() {
  return TheHost.faults.wall_clock ? TheHost.faults.wall_clock() : HostWallClock();
}

std::int64_t DosSteadyClock() {
  return TheHost.faults.steady_clock ? TheHost.faults.steady_clock() : HostSteadyClock();
}

void DosSettlePause(unsigned milliseconds) {
  if (TheHost.faults.settle_pause) TheHost.faults.settle_pause(milliseconds);
  else HostSleep(milliseconds);
}

std::uint16_t DosFilePosition(DosHandle handle, std::uint64_t* position) {
  HandleEntry* entry = Entry(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  std::uint64_t at = 0;
  if (HostError error = HostSlotOffset(SlotOf(*entry), &at)) return HandleFailure(*entry, error);
  // The file's offset runs ahead of a read buffer and behind a write one.
  *position = entry->created ? at + entry->buffered : at - (entry->buffered - entry->taken);
  return 0;
}

void DosCloseAll() {
  for (HandleEntry& entry : TheHost.files.handles)
    if (entry.open) Release(entry);
}

void DosDiscardFromSignal() {
  for (HandleEntry& entry : TheHost.files.handles)
    if (entry.open && entry.created) HostDropSlotFromSignal(SlotOf(entry));
}
