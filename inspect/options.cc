// Parsing the command line: options in any order, one operand.
#include "inspect/options.h"

const char kInspectUsage[] =
    "Usage: qorvin-inspect [--json] [--ascii] DIR\n"
    "       qorvin-inspect [--json] [--ascii] --file PATH [--type TYPE]\n"
    "       qorvin-inspect --help | --version\n"
    "\n"
    "Shows what `qorvin DIR` would do, without writing anything: the settings\n"
    "from QORVIN.CFG (read from the current directory, as qorvin does), every\n"
    "DOS path and the host path it resolves to, one line per board of\n"
    "MBOARDS.DAT with the folder it becomes or why it is left out, and what\n"
    "would change against the FOLDER.FD in use. Exits 1 where qorvin would fail,\n"
    "with qorvin's own message and the host path involved.\n"
    "\n"
    "  --file PATH   dump STATUS.DAT, SETUP.FD, MBOARDS.DAT or FOLDER.FD field by\n"
    "                field; the type comes from the file's name (any case)\n"
    "  --type TYPE   status, setup, boards or folders, for a file named otherwise\n"
    "  --json        write JSON (schema in qorvin-inspect(1))\n"
    "  --ascii       show code page 437 text with ASCII stand-ins, not UTF-8\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 fine, 1 qorvin would fail or a file cannot be read, 2 usage.\n";

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  InspectOptions& o = parsed.options;
  std::vector<std::string> operands;
  bool file_given = false, type_given = false, only_operands = false;
  auto fail = [&](std::string error) {
    parsed.error = std::move(error);
    return parsed;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (only_operands || a.empty() || a[0] != '-' || a == "-") {
      operands.push_back(a);
    } else if (a == "--") {
      only_operands = true;
    } else if (a == "--help" || a == "-h") {
      o.mode = InspectMode::Help;
      return parsed;
    } else if (a == "--version") {
      o.mode = InspectMode::Version;
      return parsed;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--ascii") {
      o.charset = OutputCharset::Ascii;
    } else if (a == "--file" || a == "--type") {
      if (i + 1 == arguments.size()) return fail(a + " needs a value");
      const std::string& value = arguments[++i];
      if (a == "--file") {
        if (file_given) return fail("--file given twice");
        file_given = true;
        o.file = value;
      } else {
        if (type_given) return fail("--type given twice");
        type_given = true;
        o.type = DumpTypeOfWord(value);
        if (!o.type) return fail("unknown --type '" + value + "' (status, setup, boards, folders)");
      }
    } else {
      return fail("unknown option '" + a + "'");
    }
  }

  if (file_given) {
    if (!operands.empty()) return fail("--file takes no DIR");
    o.mode = InspectMode::File;
    if (!o.type) o.type = DumpTypeOfName(o.file);
    if (!o.type) return fail("cannot tell the type of '" + o.file + "' from its name: give --type");
    return parsed;
  }
  if (type_given) return fail("--type goes with --file");
  if (operands.size() != 1) return fail("give exactly one DIR, the directory of STATUS.DAT");
  // qorvin takes only runs of characters above the blank as a word.
  if (operands[0].find_first_not_of(" \t\n\r\v\f") == std::string::npos)
    return fail("DIR is blank");
  o.mode = InspectMode::Tree;
  o.dir = operands[0];
  return parsed;
}
