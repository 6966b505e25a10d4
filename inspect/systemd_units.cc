// The .path and .service units of a tree, written as systemd reads them.
#include "inspect/systemd_units.h"

#include <cstdint>
#include <string_view>

#include "files/folder_record.h"
#include "host/host_fs.h"
#include "text/cp437.h"

namespace {

// The files whose changes a run must follow, by their role in the forecast.
constexpr std::string_view kWatchedRoles[] = {"MBOARDS.DAT", "STATUS.DAT", "SETUP.FD",
                                              "QORVIN.CFG"};

constexpr int kRounds = 3;
// A burst of saves starts the service at most once a settle time: each
// run waits until the files have settled, and the path unit does not
// watch while the service runs. These limits stand above that (twenty
// starts a minute), so that a busy BBS never leaves the units failed and
// deaf; a service that fails at once, time after time, is still stopped.
constexpr int kLimitSeconds = 60;
constexpr int kLimitBurst = 40;

// One round, logged in one line: up to date (said in the first round
// only, so that "nothing to do" is told from "did not run"), a failure to
// log as qorvin words it, or the count of changes and the run with what
// it wrote. A change made during a run brings another round.
constexpr std::string_view kRoundsScript =
    "folder_file=$4; "
    "folders() { echo $(( $(wc -c <\"$folder_file\") / RECORD )); }; "
    "failed() { echo \"FOLDER.FD: not replaced (qorvin exit status $1)\"; exit \"$1\"; }; "
    "for round in ROUNDS; do "
    "\"$1\" --check \"$3\"; "
    "case $? in "
    "0) if [ \"$round\" = 1 ]; then echo \"up to date ($(folders) folders)\"; fi; exit 0;; "
    "3) \"$1\" \"$3\" | grep -E \"^ *[0-9]+ added, \";; "
    "*) \"$2\" \"$3\"; failed $?;; "
    "esac; "
    "\"$2\" \"$3\" || failed $?; "
    "echo \"FOLDER.FD: $(folders) folders -> $4\"; "
    "done";

// Cuts at the last slash of either kind: "/usr/bin/qorvin-inspect" gives "/usr/bin". A file in the
// root gives an empty text, so that adding "/qorvin" still makes an absolute path.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The name as DOS writes it, in the same directory: a save by delete and
// rename makes it anew in upper case.
std::string DosNameBeside(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return path.substr(0, slash + 1) + name;
}

// A line that ends in a backslash would join the next one to it.
std::string LineEndingInBackslash(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\\') return text.substr(start, end - start);
    start = end + 1;
  }
  return "";
}

// Why a text cannot stand in a unit file, or empty.
std::string UnitTextProblem(const std::string& text, bool path) {
  // Must come first: the tests below read the first and last character.
  if (text.empty()) return "an empty text";
  if (path && text[0] != '/') return "not an absolute path";
  // systemd trims a setting's value and refuses lines that are not UTF-8.
  if (text.front() == ' ' || text.back() == ' ') return "blanks at an end";
  // Steps by whole UTF-8 sequences, so a continuation byte is never judged alone. A line feed has
  // to be refused here because it would end the setting and begin another line of the unit.
  for (std::size_t i = 0; i < text.size();) {
    char32_t u = 0;
    std::size_t n = DecodeUtf8(text, i, &u);
    if (n == 0) return "bytes that are not UTF-8";
    if (u < 0x20 || u == 0x7F) return "a control character";
    i += n;
  }
  return "";
}

// Sets the error only on failure; what names the offending text at the start of the message.
bool Check(const std::string& what, const std::string& text, bool path, std::string* error) {
  std::string problem = UnitTextProblem(text, path);
  if (problem.empty()) return true;
  *error = what + " holds " + problem + ": it cannot be written into a unit";
  return false;
}

std::string PathUnit(const SystemdUnitInputs& in) {
  std::string text =
      "# Starts qorvin.service whenever the BBS or the mail processor has written\n"
      "# a file that a run of qorvin reads. Made by qorvin-inspect --systemd=path\n"
      "# for this tree; install it as /etc/systemd/system/qorvin.path.\n"
      "\n"
      "[Unit]\n"
      "# What systemctl status shows.\n"
      "Description=Watch the BBS's files for qorvin\n"
      "# Where the units are explained.\n"
      "Documentation=man:qorvin-inspect(1) man:qorvin(1)\n"
      "\n"
      "[Path]\n"
      "# The exact host names: systemd watches a name as it is written. Beside\n"
      "# each, the name as DOS writes it (upper case), which a save by delete\n"
      "# and rename makes anew; a name not there yet is watched through its\n"
      "# directory. Not the whole directory: the BBS writes its logs there.\n";
  for (const std::string& path : in.watched) text += "PathChanged=" + SystemdPathValue(path) + "\n";
  text += "# A burst of saves starts the service at most once a settle time (qorvin\n";
  text += "# waits until the files have settled); past this limit the unit would\n";
  text += "# stop watching, so it stands well above that: in this time ...\n";
  text += "TriggerLimitIntervalSec=" + std::to_string(kLimitSeconds) + "s\n";
  text += "# ... at most this many starts.\n";
  text += "TriggerLimitBurst=" + std::to_string(kLimitBurst) + "\n";
  text +=
      "# The unit that converts.\n"
      "Unit=qorvin.service\n"
      "\n"
      "[Install]\n"
      "# Watched from boot on, once enabled.\n"
      "WantedBy=paths.target\n";
  return text;
}

std::string ServiceUnit(const SystemdUnitInputs& in) {
  std::string text =
      "# Writes the mail processor's FOLDER.FD from the BBS's MBOARDS.DAT, started\n"
      "# by qorvin.path. Made by qorvin-inspect --systemd=service for this tree;\n"
      "# install it as /etc/systemd/system/qorvin.service. What each run printed:\n"
      "# journalctl -u qorvin.service\n"
      "\n"
      "[Unit]\n"
      "# What systemctl status shows.\n"
      "Description=Write FOLDER.FD from the BBS's MBOARDS.DAT\n"
      "# Where the units are explained.\n"
      "Documentation=man:qorvin-inspect(1) man:qorvin(1)\n";
  text += "# A burst of saves starts this at most once a settle time, as each run\n";
  text += "# waits until the files have settled; past this limit it would fail and\n";
  text += "# qorvin.path with it, so it stands well above that: in this time ...\n";
  text += "StartLimitIntervalSec=" + std::to_string(kLimitSeconds) + "s\n";
  text += "# ... at most this many starts.\n";
  text += "StartLimitBurst=" + std::to_string(kLimitBurst) + "\n";
  text +=
      "\n"
      "[Service]\n"
      "# One run to its end each time it is started.\n"
      "Type=oneshot\n";
  if (!in.user.empty())
    text +=
        "# The owner of the BBS's files (of STATUS.DAT, or of its directory where the\n"
        "# file is root's): qorvin started as root would take its rights anyway.\n"
        "User=" +
        in.user + "\n";
  text += "# The directory that holds QORVIN.CFG: qorvin reads it from there.\n";
  text += "WorkingDirectory=" + SystemdPathValue(in.working_dir, true) + "\n";
  text.append("# At most ").append(std::to_string(kRounds));
  text +=
      " rounds of: qorvin-inspect --check, and while a run would change\n"
      "# FOLDER.FD, the count of folders added, removed and moved, then qorvin\n"
      "# and what it wrote; so a change made during a run is converted too. A\n"
      "# run that would fail runs once, for its message. Each program waits\n"
      "# for the BBS's files to settle before it reads them.\n";
  text += "ExecStart=/bin/sh -c " + SystemdExecWord(SystemdRoundsScript()) + " qorvin-units " +
          SystemdExecWord(in.inspect) + " " + SystemdExecWord(in.qorvin) + " " +
          SystemdExecWord(in.argument) + " " + SystemdExecWord(in.folder_file) + "\n";
  return text;
}

}  // namespace

SystemdUnitInputs SystemdUnitInputsOf(const TreeFacts& facts) {
  SystemdUnitInputs in;
  in.argument = facts.argument;
  in.working_dir = facts.current_dir;
  in.inspect = HostProgramPath();
  in.qorvin = DirectoryOf(in.inspect) + "/qorvin";
  for (std::string_view role : kWatchedRoles)
    for (const PathFact& path : facts.paths) {
      if (path.role != role || path.status != 0) continue;
      in.watched.push_back(path.host_path);
      std::string dos_name = DosNameBeside(path.host_path);
      if (dos_name != path.host_path) in.watched.push_back(dos_name);
    }
  // The user a root run of qorvin takes the rights of, by the same rule.
  if (facts.tree_owner.known) in.user = facts.tree_owner.name;
  for (const PathFact& path : facts.paths)
    if (path.role == "FOLDER.FD") in.folder_file = path.host_path;
  std::vector<std::string> dirs = {in.working_dir};
  for (const std::string& path : in.watched) dirs.push_back(DirectoryOf(path));
  for (const std::string& dir : dirs) {
    bool known = false;
    for (const std::string& seen : in.world_writable) known = known || seen == dir;
    if (!known && HostDirIsWorldWritable(dir)) in.world_writable.push_back(dir);
  }
  return in;
}

std::vector<std::string> SystemdUnitWarnings(SystemdUnitKind kind, const SystemdUnitInputs& in) {
  std::vector<std::string> warnings;
  for (const std::string& dir : in.world_writable)
    warnings.push_back(dir + " is writable by every user: anyone can put files there that " +
                       (kind == SystemdUnitKind::Path ? "start the service"
                                                      : "the service reads and converts"));
  if (kind == SystemdUnitKind::Service && (in.user.empty() || in.user == "root"))
    warnings.push_back(std::string(in.user.empty() ? "the owner of STATUS.DAT is unknown, so "
                                                   : "") +
                       "the service would run as root, which qorvin does not need: give the "
                       "BBS's files to its own user");
  return warnings;
}

std::string SystemdRoundsScript() {
  std::string rounds;
  for (int round = 1; round <= kRounds; ++round) {
    if (round > 1) rounds += ' ';
    rounds += std::to_string(round);
  }
  std::string script(kRoundsScript);
  script.replace(script.find("ROUNDS"), 6, rounds);
  script.replace(script.find("RECORD"), 6, std::to_string(kFolderRecordSize));
  return script;
}

std::string SystemdExecWord(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '\\' || c == '"') quoted += '\\';
    if (c == '%' || c == '$') quoted += c;
    quoted += c;
  }
  return quoted + "\"";
}

std::string SystemdPathValue(const std::string& path, bool dir) {
  std::string value;
  for (char c : path) {
    if (c == '%') value += c;
    value += c;
  }
  if (dir && !value.empty() && value.back() == '\\') value += '/';
  return value;
}

bool WriteSystemdUnit(SystemdUnitKind kind, const SystemdUnitInputs& in, std::string* text,
                      std::string* error) {
  if (kind == SystemdUnitKind::Path) {
    if (in.watched.empty()) {
      *error = "no file of the run was found to watch";
      return false;
    }
    for (const std::string& path : in.watched)
      if (!Check(path, path, true, error)) return false;
    *text = PathUnit(in);
  } else {
    if (!Check("the directory " + in.working_dir, in.working_dir, true, error) ||
        !Check(in.qorvin, in.qorvin, true, error) || !Check(in.inspect, in.inspect, true, error) ||
        !Check("DIR", in.argument, false, error) ||
        !Check(in.folder_file, in.folder_file, true, error) ||
        (!in.user.empty() && !Check("the user name", in.user, false, error)))
      return false;
    *text = ServiceUnit(in);
  }
  // What no escape can mend, refused rather than written wrong.
  if (std::string line = LineEndingInBackslash(*text); !line.empty()) {
    *error = "the line '" + line +
             "' would end in a backslash, which systemd joins to the "
             "next line: no unit made";
    return false;
  }
  return true;
}
