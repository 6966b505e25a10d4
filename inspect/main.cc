// qorvin-inspect: what qorvin would do with a BBS tree, and what its files
// hold, without writing anything.
#include <cstdio>
#include <string>
#include <vector>

#include "host/process.h"
#include "inspect/escape.h"
#include "inspect/file_dump.h"
#include "inspect/options.h"
#include "inspect/tree_facts.h"
#include "inspect/tree_json.h"
#include "inspect/tree_report.h"
#include "run/abort_run.h"

namespace {

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
  HostSecureStandardDescriptors();
  HostCommandLine(&argc, &argv);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ParsedOptions parsed = ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::string error = VisibleHost(parsed.error, OutputCharset::Utf8);
    std::fprintf(stderr, "qorvin-inspect: %s\nTry 'qorvin-inspect --help'.\n", error.c_str());
    return kExitUsage;
  }
  const InspectOptions& o = parsed.options;
  switch (o.mode) {
    case InspectMode::Help: Print(kInspectUsage); return kExitSuccess;
    case InspectMode::Version:
      Print("qorvin-inspect (" + std::string(ProgramName) + ") " + std::string(ProgramVersion) +
            "\n");
      return kExitSuccess;
    case InspectMode::File: {
      DumpResult dump = DumpFile(o.file, *o.type, o.json, o.charset);
      Print(dump.out);
      std::fputs(dump.err.c_str(), stderr);
      return dump.exit_code;
    }
    case InspectMode::Tree: break;
  }
  TreeFacts facts = InspectTree(o.dir);
  Print(o.json ? TreeReportJson(facts) : TreeReportText(facts, o.charset));
  return facts.failure ? kExitFailure : kExitSuccess;
}
