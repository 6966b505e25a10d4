// The report of a tree as JSON; docs/inspect-json.md describes the schema.
#pragma once

#include <string>

#include "inspect/tree_facts.h"

inline constexpr int kJsonSchemaVersion = 1;

std::string TreeReportJson(const TreeFacts& facts);
