// Parsing the command line: options in any order and in either form
// (--file PATH, --file=PATH), one operand.
#include "inspect/options.h"

#include <getopt.h>

#include <string_view>

#include "host/documents.h"

namespace {

// The --help text around the place of the JSON schema, which is the
// platform's.
const char kUsageHead[] =
    "Usage: qorvin-inspect [--json] [--ascii | --utf8] [--settle=SECONDS] DIR\n"
    "       qorvin-inspect [--json] [--ascii | --utf8] --file PATH [--type TYPE]\n"
    "       qorvin-inspect [--settle=SECONDS] --check DIR\n"
    "       qorvin-inspect --systemd=path|service DIR\n"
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
    "  --check       print nothing; exit 0 when FOLDER.FD is what qorvin would\n"
    "                write, 3 when a run would change it, 1 when qorvin would fail\n"
    "  --systemd=UNIT  print a systemd unit for this tree: `path` watches the\n"
    "                files a run reads, `service` runs qorvin when they change\n"
    "  --settle=SECONDS  as qorvin's: read STATUS.DAT, SETUP.FD and MBOARDS.DAT\n"
    "                once each has stood unchanged that long (0 to 60, default\n"
    "                2; 0 reads at once)\n"
    "  --json        write JSON (schema in ";
// Starts with the bracket that closes the one left open at the end of kUsageHead, so the two only
// read right with the schema's place between them.
const char kUsageTail[] =
    ")\n"
    "  --ascii       show code page 437 text with ASCII stand-ins\n"
    "  --utf8        show it as UTF-8 (the default where the output can show it)\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 fine, 1 qorvin would fail or a file cannot be read, 2 usage,\n"
    "3 (--check) a run would change FOLDER.FD.\n";

}  // namespace

std::string InspectUsage() {
  return std::string(kUsageHead) + std::string(kJsonSchemaPlace) + kUsageTail +
         "\nThe manual: " + std::string(kManualPlace) + ".\n";
}

namespace {

// What getopt_long returns for each long option. None is 0, because ParseOptions reads an optopt
// of 0 as an unknown long option. Only 'h' is also accepted as a short option, so '-V' is refused
// although kVersion is 'V'.
enum OptionCode {
  kFile = 'f',
  kType = 't',
  kJson = 'j',
  kAscii = 'a',
  kUtf8 = 'u',
  kCheck = 'c',
  kSystemd = 's',
  kSettle = 'S',
  kHelp = 'h',
  kVersion = 'V'
};

// With a null flag pointer getopt_long returns the last column as its result. The row of zeros
// ends the table for getopt_long; the loops below run over that row too, so they test the name
// before using it.
const option kLongOptions[] = {
    {"file", required_argument, nullptr, kFile},
    {"type", required_argument, nullptr, kType},
    {"json", no_argument, nullptr, kJson},
    {"ascii", no_argument, nullptr, kAscii},
    {"utf8", no_argument, nullptr, kUtf8},
    {"check", no_argument, nullptr, kCheck},
    {"systemd", required_argument, nullptr, kSystemd},
    {"settle", required_argument, nullptr, kSettle},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Whether the long option `code` takes no value.
bool IsFlag(int code) {
  for (const option& o : kLongOptions)
    if (o.name && o.val == code) return o.has_arg == no_argument;
  return false;
}

// Whether "--name" (or an abbreviation of it) is the long option `code`.
bool NamesOption(const std::string& word, int code) {
  // The word must have at least two characters, or substr throws; the caller has checked for the
  // leading '--'. For '--js' the rest is 'js', which equals the first two letters of 'json', so it
  // names kJson.
  std::string_view name = std::string_view(word).substr(2);
  for (const option& o : kLongOptions)
    if (o.name && o.val == code && std::string_view(o.name).substr(0, name.size()) == name)
      return true;
  return false;
}

}  // namespace

// Scans the whole line first, then settles the mode and refuses what does not go together. An
// error in the scan returns at once, so '--help --bogus' is an error and not a request for help.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  InspectOptions& o = parsed.options;
  // Returns a copy of what is parsed so far, error included. main picks the character set from
  // these options even on failure, so an --ascii before the bad word still applies to the message.
  auto fail = [&](std::string error) {
    parsed.error = std::move(error);
    return parsed;
  };

  // getopt_long wants writable words; it may reorder them.
  std::vector<std::string> words = arguments;
  std::string program = "qorvin-inspect";
  std::vector<char*> argv{program.data()};
  // The pointers lead into `words`, which must not grow or change from here on, as that could move
  // the text.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size() - 1);

  // Being given is noted apart from the value, so that an empty '--file=' still counts as given.
  bool file_given = false, type_given = false, check = false, help = false, version = false,
       systemd = false;
  // getopt keeps its place in global variables, so a second parse in the same process needs this
  // reset, and two parses must not run at the same time.
  optind = 0;  // a fresh scan every time
  opterr = 0;  // the messages are ours
  for (;;) {
    // The leading colon makes a missing value come back as ':' rather than '?', which lets the two
    // get different messages.
    int code = getopt_long(argc, argv.data(), ":h", kLongOptions, nullptr);
    if (code == -1) break;
    std::string current = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    switch (code) {
      case kHelp: help = true; break;
      case kVersion: version = true; break;
      case kJson: o.json = true; break;
      case kAscii: o.charset = OutputCharset::Ascii; break;
      case kUtf8: o.charset = OutputCharset::Utf8; break;
      case kCheck: check = true; break;
      case kSystemd:
        if (systemd) return fail("--systemd given twice");
        systemd = true;
        if (std::string_view(optarg) == "path") o.unit = SystemdUnitKind::Path;
        else if (std::string_view(optarg) == "service") o.unit = SystemdUnitKind::Service;
        else return fail("unknown --systemd '" + std::string(optarg) + "' (path, service)");
        break;
      case kSettle:
        if (!ReadSettleSeconds(optarg, &o.settle_seconds))
          return fail("--settle takes whole seconds from 0 to " +
                      std::to_string(kMaxSettleSeconds) + ", not '" + optarg + "'");
        break;
      case kFile:
        if (file_given) return fail("--file given twice");
        file_given = true;
        o.file = optarg;
        break;
      case kType:
        if (type_given) return fail("--type given twice");
        type_given = true;
        o.type = DumpTypeOfWord(optarg);
        if (!o.type)
          return fail("unknown --type '" + std::string(optarg) +
                      "' (status, setup, boards, folders)");
        break;
      case ':': {
        std::string name = current.substr(0, current.find('='));
        // BSD's getopt_long (MinGW's too) says so also of a value given
        // to a flag, where glibc's says '?'.
        if (current.find('=') != std::string::npos && IsFlag(optopt))
          return fail("option '" + name + "' takes no value");
        return fail(name + " needs a value");
      }
      default: {
        std::string name = current.substr(0, current.find('='));
        // '--bogus=1' gives optopt 0 and is named without its value. '--json=yes' gives optopt 'j'
        // and matches the table, so it is a flag with a value. '-x' gives 'x' and has no '--', so
        // the letter itself is reported.
        if (optopt == 0) return fail("unknown option '" + name + "'");
        if (name.rfind("--", 0) == 0 && NamesOption(name, optopt))
          return fail("option '" + name + "' takes no value");
        return fail(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
      }
    }
  }
  // Looked at before operands are counted, so '-h whatever' is fine; with both given, help wins
  // over version.
  if (help) {
    o.mode = InspectMode::Help;
    return parsed;
  }
  if (version) {
    o.mode = InspectMode::Version;
    return parsed;
  }

  // Everything from optind on is an operand, even '-odd-dir' after '--'. Blank words are dropped
  // before counting, so an empty word and 'BBS' make one DIR.
  std::vector<std::string> operands;
  for (int i = optind; i < argc; ++i)
    if (IsWord(argv[i])) operands.emplace_back(argv[i]);

  if (file_given) {
    if (check) return fail("--check goes with DIR, not --file");
    if (systemd) return fail("--systemd goes with DIR, not --file");
    if (!operands.empty()) return fail("--file takes no DIR");
    o.mode = InspectMode::File;
    if (!o.type) o.type = DumpTypeOfName(o.file);
    // File mode is only returned with a type set, which lets main and the tests read *o.type
    // without asking. 'STATUS.DAT.bak' has no known type and ends here.
    if (!o.type) return fail("cannot tell the type of '" + o.file + "' from its name: give --type");
    return parsed;
  }
  if (type_given) return fail("--type goes with --file");
  if (operands.size() != 1) return fail("give exactly one DIR, the directory of STATUS.DAT");
  if (systemd && (check || o.json)) return fail("--systemd goes alone with DIR");
  if (check && o.json) return fail("--check answers by its exit status alone: it takes no --json");
  o.mode = systemd ? InspectMode::Systemd : check ? InspectMode::Check : InspectMode::Tree;
  o.dir = operands[0];
  return parsed;
}
