// systemd units for one BBS tree, made from what a forecast found: a .path
// unit that watches the files a run reads, and a .service unit that runs
// qorvin when they change.
#pragma once

#include <string>
#include <vector>

#include "inspect/tree_facts.h"

enum class SystemdUnitKind : unsigned char { Path, Service };

// What the units name; every text is a host text.
struct SystemdUnitInputs {
  std::string argument;     // DIR, exactly as qorvin is to be given it
  std::string working_dir;  // where qorvin reads QORVIN.CFG
  // The tree's owner (of STATUS.DAT, or of its directory where the file
  // is root's), whose rights a root run takes too; empty when unknown.
  std::string user;
  std::string qorvin;  // the programs, absolute
  std::string inspect;
  std::vector<std::string> watched;  // the exact host paths a run reads
  std::string folder_file;           // the host path of FOLDER.FD, for the journal's lines
  // Directories of the watched files, and the working directory, that
  // every user may write in.
  std::vector<std::string> world_writable;
};

// What the units of this tree would name: the files the forecast found,
// each also as DOS writes its name (upper case) in the same directory, the
// tree's owner, the programs installed beside this one.
SystemdUnitInputs SystemdUnitInputsOf(const TreeFacts& facts);

// The unit as a file's text, every line commented; false with the reason
// when a text cannot stand in a unit file (a control character, bytes that
// are not UTF-8, blanks at an end, a path that is not absolute).
bool WriteSystemdUnit(SystemdUnitKind kind, const SystemdUnitInputs& inputs, std::string* text,
                      std::string* error);

// Why a unit for these inputs, printed all the same, is risky: a
// directory every user may write in, a service that would run as root.
// One line each, for stderr.
std::vector<std::string> SystemdUnitWarnings(SystemdUnitKind kind, const SystemdUnitInputs& inputs);

// The shell script of the service's ExecStart, before systemd's escaping:
// rounds of qorvin-inspect --check and qorvin, each logged in one line.
// Its arguments: $1 qorvin-inspect, $2 qorvin, $3 DIR, $4 FOLDER.FD's host
// path.
std::string SystemdRoundsScript();

// A word of a command line in a unit (ExecStart=): in double quotes, with
// what systemd would read as an escape, a specifier or a variable doubled.
std::string SystemdExecWord(const std::string& word);
// A path setting's value (PathChanged=, WorkingDirectory=): specifiers
// doubled, nothing else is read there; a directory that ends in a
// backslash gets a slash after it (dir = true), as a backslash at a line's
// end would join the next line to it.
std::string SystemdPathValue(const std::string& path, bool dir = false);
