// The .path and .service units of a tree, written as systemd reads them.
#include "inspect/systemd_units.h"

#include <cstdint>
#include <string_view>

#include "host/host_fs.h"
#include "text/cp437.h"

namespace {

// The files whose changes a run must follow, by their role in the forecast.
constexpr std::string_view kWatchedRoles[] = {"MBOARDS.DAT", "STATUS.DAT", "SETUP.FD",
                                              "QORVIN.CFG"};

// DOSBox closes MBOARDS.DAT after write more than once for one change.
constexpr int kSettleSeconds = 5;
constexpr int kRounds = 3;

// One round: nothing to do, a failure to log as qorvin words it, or the
// changes logged and converted. A change made during a run brings another
// round.
constexpr std::string_view kRoundsScript =
    "for round in ROUNDS; do "
    "\"$1\" --check \"$3\"; "
    "case $? in "
    "0) exit 0;; "
    "3) \"$1\" \"$3\" | grep -E \"^ *[0-9]+ added, \";; "
    "*) exec \"$2\" \"$3\";; "
    "esac; "
    "\"$2\" \"$3\" || exit; "
    "done";

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Why a text cannot stand in a unit file, or empty.
std::string UnitTextProblem(const std::string& text, bool path) {
  if (text.empty()) return "an empty text";
  if (path && text[0] != '/') return "not an absolute path";
  // systemd trims a setting's value and refuses lines that are not UTF-8.
  if (text.front() == ' ' || text.back() == ' ') return "blanks at an end";
  for (std::size_t i = 0; i < text.size();) {
    char32_t u = 0;
    std::size_t n = DecodeUtf8(text, i, &u);
    if (n == 0) return "bytes that are not UTF-8";
    if (u < 0x20 || u == 0x7F) return "a control character";
    i += n;
  }
  return "";
}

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
      "# The exact host names: systemd watches a name as it is written, and\n"
      "# DOS and DOSBox write them in upper case.\n";
  for (const std::string& path : in.watched)
    text += "PathChanged=" + SystemdPathValue(path) + "\n";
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
      "Documentation=man:qorvin-inspect(1) man:qorvin(1)\n"
      "\n"
      "[Service]\n"
      "# One run to its end each time it is started.\n"
      "Type=oneshot\n";
  if (!in.user.empty())
    text +=
        "# The owner of the BBS's files (of STATUS.DAT, or of its directory where the\n"
        "# file is root's): qorvin started as root would take its rights anyway.\n"
        "User=" + in.user + "\n";
  text += "# The directory that holds QORVIN.CFG: qorvin reads it from there.\n";
  text += "WorkingDirectory=" + SystemdPathValue(in.working_dir) + "\n";
  text += "# The BBS writes a file in more than one go: let the writes settle.\n";
  text.append("ExecStartPre=/bin/sleep ").append(std::to_string(kSettleSeconds)).append("\n");
  text.append("# At most ").append(std::to_string(kRounds));
  text +=
      " rounds of: qorvin-inspect --check, and while a run would change\n"
      "# FOLDER.FD, the count of folders added, removed and moved, then qorvin;\n"
      "# so a change made during a run is converted too. A run that would fail\n"
      "# runs once, for its message.\n";
  text += "ExecStart=/bin/sh -c " + SystemdExecWord(SystemdRoundsScript()) + " qorvin-units " +
          SystemdExecWord(in.inspect) + " " + SystemdExecWord(in.qorvin) + " " +
          SystemdExecWord(in.argument) + "\n";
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
    for (const PathFact& path : facts.paths)
      if (path.role == role && path.status == 0) in.watched.push_back(path.host_path);
  // The user a root run of qorvin takes the rights of, by the same rule.
  if (facts.tree_owner.known) in.user = facts.tree_owner.name;
  return in;
}

std::string SystemdRoundsScript() {
  std::string rounds;
  for (int round = 1; round <= kRounds; ++round) {
    if (round > 1) rounds += ' ';
    rounds += std::to_string(round);
  }
  std::string script(kRoundsScript);
  script.replace(script.find("ROUNDS"), 6, rounds);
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

std::string SystemdPathValue(const std::string& path) {
  std::string value;
  for (char c : path) {
    if (c == '%') value += c;
    value += c;
  }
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
    return true;
  }
  if (!Check("the directory " + in.working_dir, in.working_dir, true, error) ||
      !Check(in.qorvin, in.qorvin, true, error) || !Check(in.inspect, in.inspect, true, error) ||
      !Check("DIR", in.argument, false, error) ||
      (!in.user.empty() && !Check("the user name", in.user, false, error)))
    return false;
  *text = ServiceUnit(in);
  return true;
}
