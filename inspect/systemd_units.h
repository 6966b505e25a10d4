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
  std::string qorvin;       // the programs, absolute
  std::string inspect;
  std::vector<std::string> watched;  // the exact host paths a run reads
};

// What the units of this tree would name: the files the forecast found,
// the tree's owner, the programs installed beside this one.
SystemdUnitInputs SystemdUnitInputsOf(const TreeFacts& facts);

// The unit as a file's text, every line commented; false with the reason
// when a text cannot stand in a unit file (a control character, bytes that
// are not UTF-8, blanks at an end, a path that is not absolute).
bool WriteSystemdUnit(SystemdUnitKind kind, const SystemdUnitInputs& inputs,
                      std::string* text, std::string* error);

// The shell script of the service's ExecStart, before systemd's escaping:
// rounds of qorvin-inspect --check and qorvin. Its arguments: $1
// qorvin-inspect, $2 qorvin, $3 DIR.
std::string SystemdRoundsScript();

// A word of a command line in a unit (ExecStart=): in double quotes, with
// what systemd would read as an escape, a specifier or a variable doubled.
std::string SystemdExecWord(const std::string& word);
// A path setting's value (PathChanged=, WorkingDirectory=): specifiers
// doubled, nothing else is read there.
std::string SystemdPathValue(const std::string& path);
