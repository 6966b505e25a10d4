// The report of a tree for a person: settings, paths, the board table, the
// changes against the FOLDER.FD in use, and where a run would stop.
#pragma once

#include <string>

#include "inspect/escape.h"
#include "inspect/tree_facts.h"

std::string TreeReportText(const TreeFacts& facts, OutputCharset charset);
