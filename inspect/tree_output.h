// The tree report as it is written: the part before the boards, each board
// as it is read, the count of boards after them, then the changes and the
// failure. Text or JSON; nothing is kept but what the form needs to close.
#pragma once

#include "inspect/escape.h"
#include "inspect/json_writer.h"
#include "inspect/output.h"
#include "inspect/tree_facts.h"

enum class ReportForm : unsigned char { Text, Json };

struct TreeReport {
  ReportForm form = ReportForm::Text;
  OutputCharset charset = OutputCharset::Utf8;
  Output* out = nullptr;
  JsonWriter json;          // the JSON form's open objects
  bool boards_shown = false;  // the text form's board table has begun
  // A record of the FOLDER.FD in use that could not be read back.
  std::string reread_error;
};

TreeReport TextTreeReport(Output& out, OutputCharset charset);
TreeReport JsonTreeReport(Output& out);

void ReportHead(TreeReport& report, const TreeFacts& facts);
void ReportBoard(TreeReport& report, const TreeFacts& facts, const BoardFact& board);
void ReportBoardsEnd(TreeReport& report, const TreeFacts& facts);
void ReportTail(TreeReport& report, const TreeFacts& facts);

// The text and JSON forms of the four parts.
void TextHead(TreeReport& report, const TreeFacts& facts);
void TextBoard(TreeReport& report, const TreeFacts& facts, const BoardFact& board);
void TextBoardsEnd(TreeReport& report, const TreeFacts& facts);
void TextTail(TreeReport& report, const TreeFacts& facts);
void JsonHead(TreeReport& report, const TreeFacts& facts);
void JsonBoard(TreeReport& report, const TreeFacts& facts, const BoardFact& board);
void JsonBoardsEnd(TreeReport& report, const TreeFacts& facts);
void JsonTail(TreeReport& report, const TreeFacts& facts);
