// Handing each part of the tree report to its form.
#include "inspect/tree_output.h"

// The report keeps a pointer to `out`, so the Output must outlive it.
TreeReport TextTreeReport(Output& out, OutputCharset charset) {
  TreeReport report;
  report.form = ReportForm::Text;
  report.charset = charset;
  report.out = &out;
  return report;
}

TreeReport JsonTreeReport(Output& out) {
  TreeReport report;
  report.form = ReportForm::Json;
  report.out = &out;
  // The JSON writer has a sink of its own, which must be set before anything is written through
  // it.
  report.json.sink = &out;
  return report;
}

// Called before any board. The form chosen when the report was made decides here and in the
// functions below; whatever is not Json is written as text.
void ReportHead(TreeReport& report, const TreeFacts& facts) {
  if (report.form == ReportForm::Json) JsonHead(report, facts);
  else TextHead(report, facts);
}

void ReportBoard(TreeReport& report, const TreeFacts& facts, const BoardFact& board) {
  if (report.form == ReportForm::Json) JsonBoard(report, facts, board);
  else TextBoard(report, facts, board);
}

void ReportBoardsEnd(TreeReport& report, const TreeFacts& facts) {
  if (report.form == ReportForm::Json) JsonBoardsEnd(report, facts);
  else TextBoardsEnd(report, facts);
}

void ReportTail(TreeReport& report, const TreeFacts& facts) {
  if (report.form == ReportForm::Json) JsonTail(report, facts);
  else TextTail(report, facts);
}
