// What the DOS handles of dos_files.cc ask of each platform's
// files, slot by slot: the file of handle slot `slot` is opened, created,
// read, written, synced, put in place, closed or dropped by these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/dos_files.h"

constexpr int kDosHandles = 20;  // DOS's usual FILES=20
// Room for the host path of a handle: Linux's PATH_MAX, and the UTF-8
// bytes of a Windows path the layer builds.
constexpr std::size_t kDosHostPathMax = 4096;

// The host's own error: errno on POSIX, GetLastError() on Windows; 0 is
// none.
using HostError = unsigned long;

// HostPlace: where a lookup found a file, handed by the caller to the one
// open, create or check that follows; each platform's own.
#ifdef _WIN32
#include "host/host_place-win32.h"
#else
#include "host/host_place-posix.h"
#endif

// Notes the reason of a host error (DosNoteFailure) and returns its DOS
// code.
std::uint16_t HostNoteError(HostError error);
// Notes the system's words for a DOS code that the host did not report
// itself: a fault of the test plan, a table with no free handle.
void HostNoteCodeReason(std::uint16_t code);
// Notes why a write to a file opened only for reading is refused.
void HostNoteWriteRefused();
// Clears what the platform adds to the fault plan.
void HostResetFaults();

// The opening calls note their own failures and return a DOS code.
// Finds the file of a DOS path once, as DosResolvePath does (`host_path`
// for messages), into `place` (whatever it held let go first), for the
// one open, create or check that follows, which acts on that place and not
// on the path again, and lets it go. A failed lookup leaves it empty.
std::uint16_t HostLocate(std::string_view dos_path, bool for_create, char* host_path,
                         std::size_t capacity, HostPlace* place);
// Lets go of a located place that no open, create or check took.
void HostForgetPlace(HostPlace& place);
// Of a located STATUS.DAT, before it is opened: its owner noted and, in a
// run started as root, taken as the run's identity (tree_owner.h). 0, or
// a DOS code with the reason noted. (Windows: 0, nothing changes.)
std::uint16_t HostTakeTreeOwner(const HostPlace& place);
// Finds the directory that the host text `path` names, with the rights
// the run has now, and keeps it for every later lookup of a path that
// begins with that text. (Windows looks every path up anew.)
void HostHoldDirectory(std::string_view path);
std::uint16_t HostOpenSlot(int slot, HostPlace& place, std::uint8_t mode);
std::uint16_t HostCheckCreate(HostPlace& place);
// Makes the temporary file that replaces the located file on HostPlaceSlot.
std::uint16_t HostCreateSlot(int slot, HostPlace& place);

// The calls on an open slot return a host error and note nothing.
// One read of up to `count` bytes; none delivered at the end of the file.
HostError HostReadSlot(int slot, void* buffer, std::size_t count, std::size_t* delivered);
// Writes all `count` bytes.
HostError HostWriteSlot(int slot, const void* bytes, std::size_t count);
// Gives a created file what the file it replaces has, once every byte is
// written: on POSIX its owner, group, mode and access ACL, or what a
// first file there would get (dos_replace.h). Windows does nothing here:
// its move keeps the old file's attributes (HostPlaceSlot).
HostError HostGiveSlotPermissions(int slot);
// Puts every byte written on the disk, and what the file was given.
HostError HostSyncSlot(int slot);
// Puts the synced temporary file in the old one's place, the end signals
// held over the rename; on success the slot is closed and free.
HostError HostPlaceSlot(int slot);
// Closes a file opened for reading; the slot is free either way.
HostError HostCloseSlot(int slot);
// Closes a created file and deletes its temporary; the slot is free.
HostError HostDropSlot(int slot);
HostError HostSlotSize(int slot, std::uint64_t* size);
// What tells that an open file changed, as the open handle sees it
// (DosFileStamp). A file renamed over it leaves the handle's own file as
// it was, but for its change time, which its lost name moves: `named`
// says whether the file still has a name.
HostError HostSlotStamp(int slot, DosFileStamp* stamp);
// Back to the start of a file opened for reading.
HostError HostRewindSlot(int slot);
// A created file's temporary made empty again, written from its start.
HostError HostEmptySlot(int slot);
// The host's own sleep and clocks: the time of day that file times are
// taken by, and a clock that only moves forward, whatever the time of day
// does (a board without a clock chip jumps at its first time sync); both
// in nanoseconds.
void HostSleep(unsigned milliseconds);
std::int64_t HostWallClock();
std::int64_t HostSteadyClock();
// The host's own offset in the file, unaware of the layer's buffer.
HostError HostSlotOffset(int slot, std::uint64_t* offset);
// Deletes a created file's temporary from a signal handler or the
// console's control thread, whatever step the program is at.
void HostDropSlotFromSignal(int slot);
