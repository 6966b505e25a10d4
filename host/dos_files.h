// The DOS file-handle services the program was written against
// (open with a sharing byte, create, read, write, close), realised on the
// host. Paths are DOS texts: a backslash separates directories, a drive
// letter maps through DosMapDrive, and names are looked up case-blind.
// Every operation returns a DOS status: 0 on success, else a DOS error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using DosHandle = std::uint16_t;
constexpr DosHandle kNoHandle = 0xFFFF;

// The access-and-sharing byte for read access that denies nothing.
constexpr std::uint8_t kOpenReadDenyNone = 0x40;

// DOS error codes this layer reports.
enum : std::uint16_t {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidDrive = 15,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosDiskFull = 39,
};

// How the bytes of a DOS path text are characters, by where the text came
// from: code page 437 in the BBS's and the mail processor's files (and in
// a QORVIN.CFG that is not UTF-8), the host's own text on the command line
// (and in a UTF-8 QORVIN.CFG). POSIX hosts look both up as the bytes they
// are; Windows turns code page 437 into its own Unicode. A text the
// program makes itself is plain ASCII, and either reads it alike.
enum class DosCharset : std::uint8_t { Cp437, Host };

// The major version the host reports: 3 or later, so sharing bytes apply.
std::uint8_t DosVersionMajor();
// Lets a test see how the program behaves under an older DOS.
void DosPretendVersion(std::uint8_t major);

// Opens an existing file. The access bits of mode decide read, write or
// both; sharing bits are honoured by never taking locks or exclusive use.
std::uint16_t DosOpen(std::string_view path, std::uint8_t mode, DosHandle* handle,
                      DosCharset charset = DosCharset::Host);
// Opens STATUS.DAT, the file that says whose tree the run works on, as
// DosOpen does, but first holds the directory it is in (DosHoldDriveRoots
// says why) and, between the walk to the file and its open, finds the
// tree's owner: a run started as root takes that user's identity there,
// so that the file and all that follows is read with the BBS's own rights
// (tree_owner.h).
std::uint16_t DosOpenTreeFile(std::string_view path, std::uint8_t mode, DosHandle* handle,
                              DosCharset charset = DosCharset::Host);
// Creates a file to replace `path`. Writes go to a temporary file beside
// it; DosClose puts it in place durably, DosDiscard or the program's end
// without a close leaves the previous file exactly as it was.
std::uint16_t DosCreate(std::string_view path, DosHandle* handle,
                        DosCharset charset = DosCharset::Host);
// Answers what DosCreate would for everything knowable without making a
// file: a missing or unwritable directory, a file this user may not write
// or that is no plain file, a symbolic link that must not be followed.
// A full disk or a quota shows only when the bytes are written.
std::uint16_t DosCheckCreate(std::string_view path, DosCharset charset = DosCharset::Host);
std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count, std::size_t* delivered);
std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::size_t count,
                       std::size_t* written);
// Whole records read in place, for a pass over a file of fixed-size
// records of `record_size` bytes (up to 8 KiB): `*bytes` bytes at
// `*records`, a whole number of records, left in the handle's buffer until
// the next call on the handle. At the file's end a partial record shows as
// fewer bytes than one record, and then 0. The file is read in 64 KiB
// blocks; the part of a record that one block leaves is carried over to
// the start of the buffer, so that every record given is whole. The fault
// plan counts each record as one read.
std::uint16_t DosReadRecords(DosHandle handle, std::size_t record_size,
                             const std::uint8_t** records, std::size_t* bytes);
// Room in a created file's write buffer for whole records of `record_size`
// bytes (up to 8 KiB), filled in place: `*bytes` bytes at `*room`. The
// records count as written once DosRoomFilled says so; the fault plan
// counts each as a write. The file is written in 64 KiB blocks.
std::uint16_t DosWriteRoom(DosHandle handle, std::size_t record_size, std::uint8_t** room,
                           std::size_t* bytes);
// The first `records` records of the room the last DosWriteRoom gave are
// written.
void DosRoomFilled(DosHandle handle, std::size_t record_size, std::size_t records);
// Puts every byte written so far on the disk (DOS's commit-file service);
// a write that the disk refuses is reported here, not later.
std::uint16_t DosCommit(DosHandle handle);
std::uint16_t DosClose(DosHandle handle);
// Closes a created file without putting it in place.
std::uint16_t DosDiscard(DosHandle handle);
std::uint16_t DosFileSize(DosHandle handle, std::uint64_t* size);
// Whether the file of a handle opened for reading changed since it was
// opened or rewound: its size, the time of its last write or of its last
// change differs. A file renamed over it is no change: the handle still
// reads the whole file it opened. Two writes within one tick of the file
// system's clock that keep the size look alike. A created file never
// changed.
std::uint16_t DosFileChanged(DosHandle handle, bool* changed);
// Reads a file opened for reading again from its start, the buffer emptied
// and what tells a change taken anew; a created file is emptied and its
// buffer dropped.
std::uint16_t DosRewind(DosHandle handle);
// The wait before a file that changed while it was read is read again.
void DosPauseBeforeReread(unsigned milliseconds);

// What tells whether a file opened for reading has settled: its size, its
// times and which file it is, as the open handle sees them.
struct DosFileStamp {
  std::uint64_t size = 0;
  // Nanoseconds since 1970 by the host's time of day (DosWallClock): the
  // last write, and the last change of the bytes or of what the file
  // system keeps about the file (POSIX's change time, Windows'
  // ChangeTime), which a copy that keeps its source's date still moves; 0
  // where the file system keeps none (FAT).
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  // Which file: device and inode, on Windows the volume's serial number and
  // the file's index. A file saved by delete and rename is another file.
  std::uint64_t volume = 0;
  std::uint64_t file_id = 0;
  // How coarse the file system keeps its times, in nanoseconds: 2 s on FAT
  // and exFAT, 0 where they are fine.
  std::int64_t granularity = 0;
  bool named = true;  // the file still has a name (see DosFileChanged)
};
std::uint16_t DosFileStampOf(DosHandle handle, DosFileStamp* stamp);
// The clocks and the pause of a wait for a file to settle, in nanoseconds:
// the host's time of day, by which file times are taken, and a clock that
// only moves forward. A test replaces them (TheHost.faults).
std::int64_t DosWallClock();
std::int64_t DosSteadyClock();
void DosSettlePause(unsigned milliseconds);
std::uint16_t DosFilePosition(DosHandle handle, std::uint64_t* position);

// Drive letters map to host directories (QORVIN.CFG's DRIVE_ lines); the
// directory is kept as host text.
void DosMapDrive(char letter, std::string_view host_dir, DosCharset charset = DosCharset::Host);
void DosClearDrives();
// Finds the directory of every drive mapped now and keeps it, or why it
// cannot be entered, for every later path on that drive: the drives are
// the caller's, from the caller's QORVIN.CFG, and a run that then takes
// the tree owner's identity still starts from them, a failure reported by
// the step that uses the drive. A drive mapped again to another directory
// is looked up anew. (Windows looks every path up anew.)
void DosHoldDriveRoots();
// Says why no drive is mapped ("no QORVIN.CFG in /home/sysop"): a lookup of
// an unmapped drive then gives "drive not mapped (no QORVIN.CFG in ...)".
// DosClearDrives forgets it.
void DosNoteDrivesUnread(std::string_view why);
// The reason a lookup of an unmapped drive gives: "drive not mapped", with
// why no drive is mapped when that is known.
const char* DosUnmappedDriveReason();
// The host directory of a drive, empty when the drive is not mapped.
std::string_view DosDriveRoot(char letter);

// While a forecast looks up many paths (every folder's message path), the
// lookup reads each directory it searches once and answers from that
// listing, and holds open the directories it passes through: one pass over
// each directory a run, instead of system calls for every name of every
// path. The names matched and the links followed are those of any lookup;
// only the tree is taken as it was when first looked at. Off, with all it
// held let go, at DosEndListingCache and DosClearDrives. (Windows looks
// every path up anew.)
void DosBeginListingCache();
void DosEndListingCache();

// Turns a DOS path into the host path the layer would use. With for_create
// a missing last name is allowed (and kept as given). Returns the status of
// the lookup; `host_path` holds as much as was resolved either way.
std::uint16_t DosLookUpPath(std::string_view path, DosCharset charset, bool for_create,
                            char* host_path, std::size_t capacity);
// The platform's part of that lookup, for a DOS path already in host text
// (DosTextToHost).
std::uint16_t DosResolvePath(std::string_view path, bool for_create, char* host_path,
                             std::size_t capacity);
// The host path of the last open or create, for messages that name it;
// after a failed read, write or close, the path of that handle's file; for
// a drive with no mapping, the DOS path as given.
const char* DosLastHostPath();
// A short reason for the last failure of an open, create, read, write,
// close or lookup, as a host tool would word it: the system's text ("No
// such file or directory"), "ambiguous: bbs, Bbs" when names differing
// only in case match (lower case first), "drive not mapped". Empty when
// the last open or create succeeded and nothing failed since.
const char* DosLastFailureReason();
// What kind of failure that reason tells of, for the callers that decide
// by it: the text is for people, the kind for the code.
enum class DosFailureKind : std::uint8_t {
  None,                 // nothing failed
  Plain,                // a reason no caller decides by (the system's, a short read...)
  DriveNotMapped,       // a drive letter with no DRIVE_ line
  DriveRoot,            // the directory of a DRIVE_ line cannot be entered
  RefusedLink,          // a symbolic link the link rule refuses
  HeldByAnother,        // another program holds the file without sharing
  ReplacedWhileOpened,  // another file took the name between the walk and the open
  OwnerIdentity,        // a root run could not take the identity of the tree's owner
};
DosFailureKind DosLastFailureKind();
// The reason given for a drive letter with no mapping (its start, when
// more is known); the last host path is then the DOS path, which names no
// host file.
inline constexpr char kDosDriveNotMapped[] = "drive not mapped";
// The reason given for a symbolic link that the rule refuses to follow:
// on POSIX a link is followed only when it belongs to the user running,
// to root, or to the owner of what it finally names. Such a file is there
// all the same; it is only not to be read or replaced through that link.
inline constexpr char kDosRefusedLink[] = "symbolic link owned by another user";
// The reason given for a symbolic link with more than one name, refused
// whoever owns it: a hard link to root's link, planted where the system
// lets anyone link another's file (fs.protected_hardlinks=0), must not
// pass for root's own.
inline constexpr char kDosRefusedLinkNames[] = "symbolic link with more than one name";
// The reason given for a file that another program holds open without
// sharing what the step needs (Windows' sharing violation).
inline constexpr char kDosHeldByAnother[] = "held open by another program";
// The reason given for a file whose name came to name another file between
// the walk to it and its open (a file renamed into place), every try.
inline constexpr char kDosReplacedWhileOpened[] = "replaced while it was opened";
// How many times an open walks to such a file before it gives up: a file
// renamed into place whole is read, a writer who never stops is bounded.
inline constexpr int kDosOpenTries = 8;
// Forgets the last host path and the last failure, as before the first open.
void DosForgetLastFailure();
// Records the reason of a failure that the caller found itself.
void DosNoteFailure(const char* reason, DosFailureKind kind = DosFailureKind::Plain);

// Closes every handle still open, dropping created files never closed.
void DosCloseAll();
// The same for a signal handler: only unlinks the temporary files.
void DosDiscardFromSignal();

// Fault injection for tests: the nth call (from 1) of an operation fails
// with `error`, and so do the next `repeat - 1` calls; 0 never fails. The
// counts run from the last reset.
struct DosFaultPlan {
  int open_fails_at = 0;
  int create_fails_at = 0;
  int read_fails_at = 0;
  int write_fails_at = 0;
  int close_fails_at = 0;
  int repeat = 1;
  std::uint16_t error = kDosGeneralFailure;
  int opens = 0, creates = 0, reads = 0, writes = 0, closes = 0;
  // Run inside an open or a create, after the file's place was found and
  // before the file is opened or the temporary is made, and inside a
  // create's close, before the bytes are synced and renamed: a test
  // changes the tree there.
  void (*after_walk)() = nullptr;
  void (*before_rename)() = nullptr;
  // Run before each block a file opened for reading takes from the host,
  // with the handle's host path, and inside DosFileChanged before it looks:
  // a test changes the file being read there.
  void (*before_block_read)(const char* host_path) = nullptr;
  void (*before_change_check)(const char* host_path) = nullptr;
  // DosPauseBeforeReread's wait, for a test that counts it instead of
  // sleeping; null sleeps.
  void (*reread_pause)(unsigned milliseconds) = nullptr;
  // The clocks and the pause of a settle wait, for a test that runs them
  // virtually (a writer acts in its pause); null: the host's.
  std::int64_t (*wall_clock)() = nullptr;
  std::int64_t (*steady_clock)() = nullptr;
  void (*settle_pause)(unsigned milliseconds) = nullptr;
};
// The plan is TheHost.faults (host_state.h); this empties it.
void DosResetFaults();
