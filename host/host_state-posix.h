// The host layer's record, its POSIX half (host_state.h has the other):
// each handle's file descriptors, the directories held for later walks,
// the listing cache of a forecast, the identity the run acts with, the
// end signals' state, the temporary names' random state and the terminal.
// ResetHost empties it with the shared half.
#pragma once

#include <limits.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/console_cells.h"
#include "host/dir_listings-posix.h"
#include "host/dos_files.h"
#include "host/dos_handles.h"
#include "host/tree_owner.h"

// The file of a handle slot (dos_files-posix.cc).
struct HostSlot {
  int fd = -1;
  // A created file: the directory the walk found, held from the check to
  // the rename, the file's name there and its temporary's.
  int dir_fd = -1;
  char name[NAME_MAX + 1] = {};
  char temp_name[NAME_MAX + 1] = {};
  // Of a created file: where its writes have got to, and up to where the
  // disk was already asked to take them.
  off_t written = 0;
  off_t handed_to_disk = 0;
};

// A directory found before the run took another identity, kept for every
// later path that begins with it: a drive's root, or the directory of
// STATUS.DAT (dos_path-posix.cc). A drive's root that could not be entered
// keeps why, for the step that uses the drive to say.
struct HeldStart {
  bool held = false;
  std::string text;       // the drive's root, or the DOS text of the directory
  std::string host_path;  // of the directory, as the walk built it
  int fd = -1;
  int links = 0;  // followed on the way to it
  std::uint16_t status = 0;
  std::string reason;
  DosFailureKind kind = DosFailureKind::None;
};

// Looked up by the path as the walk builds it, without copying it.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view path) const {
    return std::hash<std::string_view>()(path);
  }
};
template <class Value>
using ByPath = std::unordered_map<std::string, Value, PathHash, std::equal_to<>>;

// The listing cache while it is on (dir_listings-posix.h).
struct DirListings {
  ByPath<int> held;
  std::unordered_set<int> held_fds;
  ByPath<DirListing> listed;
  std::unordered_set<std::string, PathHash, std::equal_to<>> unlistable;
  ByPath<ParentAnswer> parents;
};

// Whose rights the run has (tree_owner-posix.cc). An identity taken stays
// for the process's life: the system gives no way back to root's.
struct OwnerIdentity {
  bool allowed = false;  // the programs allow it; steps run in-process do not
  TreeOwner owner;       // found by the last open of STATUS.DAT
  bool acting = false;   // the run acts as the owner
  // The reason of a change that failed: every later try gives it again, as
  // a process left half changed must not go on.
  char refusal[256] = "";
  char text[sizeof TreeOwner::name + 48] = "";  // "bbs, the owner of STATUS.DAT"
};

// The terminal while it shows the screen (console-posix.cc), filled afresh
// by its start; a signal handler writes its reset and its lines.
enum class TerminalPalette : std::uint8_t {
  Mono,     // no colours: bright text bold, coloured backgrounds reversed
  Eight,    // the 8 ANSI colours; bright text as bold
  Sixteen,  // the 16 ANSI colours
  Full256,  // the DOS palette itself, picked from the 256-colour cube
};
constexpr std::size_t kTerminalMessageBytes = 8192;
constexpr std::size_t kTerminalResetBytes = 256;
constexpr int kTerminalGlyphBytes = 8;
constexpr std::size_t kTerminalSizeLineBytes = 128;

struct screen;  // curses' SCREEN

struct TerminalState {
  bool active = false;
  struct screen* screen = nullptr;
  FILE* input = nullptr;
  bool own_input = false;
  int in_fd = -1;
  int tty_fd = -1;  // whose modes are saved and given back
  termios saved_modes = {};
  bool have_modes = false;
  struct sigaction saved_winch = {};

  TerminalPalette palette = TerminalPalette::Mono;
  wchar_t glyph[256] = {};                          // what each code paints as
  char glyph_bytes[256][kTerminalGlyphBytes] = {};  // the same as bytes, for messages
  std::uint8_t glyph_length[256] = {};

  Cell painted[kScreenRows][kScreenColumns] = {};
  bool repaint_all = true;
  bool cursor_visible = true;
  bool cursor_shown = true;  // as last told to the terminal
  // Codes of keys already taken from curses, not yet read: a key without
  // a character code is two, 0 and its scan code.
  std::uint8_t queued[4] = {};
  int queued_count = 0;

  // Written as they are with write(2) at the end, from a signal handler too.
  char reset[kTerminalResetBytes] = {};
  std::size_t reset_length = 0;
  char messages[kTerminalMessageBytes] = {};
  volatile std::size_t message_length = 0;
  // The line for stderr once the terminal is given back, set when a paint
  // found the terminal smaller than the screen; its length after its bytes.
  char size_line[kTerminalSizeLineBytes] = {};
  volatile std::size_t size_line_length = 0;
};

// The drives' roots and the directory of STATUS.DAT, as held.
struct HeldStarts {
  HeldStart roots[26];
  HeldStart directory;
};

struct PosixHostState {
  HostSlot slots[kDosHandles];
  // Made at the first directory held, emptied with the drives: a
  // std::string is made only as the program runs.
  std::optional<HeldStarts> held;
  std::optional<DirListings> listings;  // empty while the cache is off
  OwnerIdentity identity;
  // Read by the end signals' handler: the run's result is in place.
  volatile std::sig_atomic_t result_in_place = 0;
  sigset_t held_mask = {};  // the mask before HoldEndSignals
  unsigned long long temp_name_state = 0;
  TerminalState terminal;
  // Set by the window-size signal's handler; the terminal follows the size.
  volatile std::sig_atomic_t terminal_resized = 0;
};

extern PosixHostState ThePosixHost;
