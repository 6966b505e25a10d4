// The tree report as it is written: the part before the boards, each board
// as it is read, the count of boards after them, then the changes and the
// failure. One face, written in text or in JSON; nothing is kept but what
// a form needs to close.
#pragma once

#include <string>
#include <vector>

#include "inspect/escape.h"
#include "inspect/json_writer.h"
#include "inspect/output.h"
#include "inspect/tree_facts.h"

struct TreeReport {
  virtual ~TreeReport() = default;
  virtual void Head(const TreeFacts& facts) = 0;
  virtual void Board(const TreeFacts& facts, const BoardFact& board) = 0;
  virtual void BoardsEnd(const TreeFacts& facts) = 0;
  virtual void Tail(const TreeFacts& facts) = 0;

  // A record of the FOLDER.FD in use that could not be read back.
  std::string reread_error;
};

// The text form, every line within 79 columns (tree_text.cc).
struct TextTreeReport final : TreeReport {
  TextTreeReport(Output& out, OutputCharset charset) : out(&out), charset(charset) {}
  void Head(const TreeFacts& facts) override;
  void Board(const TreeFacts& facts, const BoardFact& board) override;
  void BoardsEnd(const TreeFacts& facts) override;
  void Tail(const TreeFacts& facts) override;

  Output* out;
  OutputCharset charset;
  bool boards_shown = false;  // the board table has begun
  std::string lines;          // made and not yet written: a part of the report at a time
  // " \"text\"" of each origin line and address of SETUP.FD, as the lines
  // of the folders that refer to them quote them: made once a report.
  std::vector<std::string> quoted_origins, quoted_addresses;
};

// The JSON form that docs/inspect-json.md describes (tree_json.cc).
struct JsonTreeReport final : TreeReport {
  explicit JsonTreeReport(Output& out) { json.sink = &out; }
  void Head(const TreeFacts& facts) override;
  void Board(const TreeFacts& facts, const BoardFact& board) override;
  void BoardsEnd(const TreeFacts& facts) override;
  void Tail(const TreeFacts& facts) override;

  JsonWriter json;  // its open objects
};
