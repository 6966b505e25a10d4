// What each platform's package gives its user to read, named
// where the programs point to it: the .deb's README and manual pages, the
// zip's text files beside the programs.
#pragma once

#include <string_view>

// The closing screen's row on the documents, and its two rows on what to
// do when a run fails; at most 72 columns each.
extern const std::string_view kDocumentsRow;
extern const std::string_view kFailedRunRows[2];
// Where qorvin-inspect --help says the JSON form is described.
extern const std::string_view kJsonSchemaPlace;
// Where --help says the manual is.
extern const std::string_view kManualPlace;
