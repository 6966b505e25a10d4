// qorvin-inspect: what qorvin would do with a BBS tree, and what its files
// hold, without writing anything.
#include <cstdio>
#include <string>
#include <vector>

#include "failure/abort_run.h"
#include "files/files_state.h"
#include "files/settle.h"
#include "host/host_fs.h"
#include "host/host_text.h"
#include "host/process.h"
#include "host/tree_owner.h"
#include "inspect/escape.h"
#include "inspect/file_dump.h"
#include "inspect/options.h"
#include "inspect/output.h"
#include "inspect/tree_facts.h"
#include "inspect/tree_report.h"
#include "run/identity.h"

namespace {

// 0 when FOLDER.FD already holds what a run would write, 3 when a run
// would change it, 1 when the run would fail.
int ExitOfCheck(const std::string& dir) {
  switch (CheckTree(dir)) {
    case CheckVerdict::SameBytes: return kExitSuccess;
    case CheckVerdict::WouldChange: return kExitWouldChange;
    case CheckVerdict::WouldFail: return kExitFailure;
  }
  // Reached only for a value outside the three enumerators, which then counts as a failure and not
  // as an up-to-date tree.
  return kExitFailure;
}

// One unit for the tree, on standard output; only for a tree qorvin would
// convert, as a unit that starts a failing run helps nobody.
int PrintSystemdUnit(const InspectOptions& o, OutputCharset charset, Output& out) {
  TreeFacts facts = InspectTree(o.dir);
  if (facts.failure) {
    std::fprintf(stderr,
                 "qorvin-inspect: qorvin would fail on this tree: no unit made (see "
                 "qorvin-inspect %s)\n",
                 VisibleHost(o.dir, charset).c_str());
    return kExitFailure;
  }
  std::string text, error;
  SystemdUnitInputs inputs = SystemdUnitInputsOf(facts);
  if (!WriteSystemdUnit(o.unit, inputs, &text, &error)) {
    std::fprintf(stderr, "qorvin-inspect: %s\n", VisibleHost(error, charset).c_str());
    return kExitFailure;
  }
  // Printed all the same: the sysop decides, knowing the risk.
  for (const std::string& warning : SystemdUnitWarnings(o.unit, inputs))
    std::fprintf(stderr, "qorvin-inspect: warning: %s\n", VisibleHost(warning, charset).c_str());
  OutputWrite(out, text);
  OutputFinish(out);
  return kExitSuccess;
}

int ReportTree(const InspectOptions& o, OutputCharset charset, Output& out) {
  TextTreeReport text(out, charset);
  JsonTreeReport json(out);
  TreeReport& report = o.json ? static_cast<TreeReport&>(json) : text;
  TreeFacts facts = InspectTree(o.dir, &report);
  OutputFinish(out);
  if (!report.reread_error.empty()) {
    HostWriteText(stderr,
                  "qorvin-inspect: FOLDER.FD: " + VisibleHost(report.reread_error, charset) + "\n");
    return kExitFailure;
  }
  return facts.failure ? kExitFailure : kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  HostSecureStandardDescriptors();
  HostCommandLine(&argc, &argv);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ParsedOptions parsed = ParseOptions(arguments);
  const InspectOptions& o = parsed.options;
  OutputCharset charset = o.charset                      ? *o.charset
                          : HostTextTakesUnicode(stdout) ? OutputCharset::Utf8
                                                         : OutputCharset::Ascii;
  if (!parsed.error.empty()) {
    std::string error = VisibleHost(parsed.error, charset);
    HostWriteText(stderr, "qorvin-inspect: " + error + "\nTry 'qorvin-inspect --help'.\n");
    return kExitUsage;
  }
  TheFiles.settle.seconds = o.settle_seconds;
  // A look at a tree as root takes the rights of its owner, as the run does.
  HostAllowOwnerIdentity(true);
  Output out = OutputToFile(stdout);
  out.utf8_data = o.json;
  switch (o.mode) {
    case InspectMode::Help:
      OutputWrite(out, InspectUsage());
      OutputFinish(out);
      return kExitSuccess;
    case InspectMode::Version:
      OutputWrite(out, VersionText("qorvin-inspect"));
      OutputFinish(out);
      return kExitSuccess;
    case InspectMode::File: {
      DumpResult dump = DumpFile(o.file, *o.type, o.json, charset, out);
      OutputFinish(out);
      HostWriteText(stderr, dump.err);
      return dump.exit_code;
    }
    case InspectMode::Check: return ExitOfCheck(o.dir);
    case InspectMode::Systemd: return PrintSystemdUnit(o, charset, out);
    case InspectMode::Tree: break;
  }
  return ReportTree(o, charset, out);
}
