// The documents of the zip, beside the programs: the
// README and the manual pages as text, the JSON schema.
#include "host/documents.h"

const std::string_view kDocumentsRow =
    " Documentation:  README.txt, manual-qorvin.txt, manual-qorvin.cfg.txt";
const std::string_view kFailedRunRows[2] = {
    " If a run fails: README.txt's Troubleshooting section explains each",
    "                 message; qorvin-inspect DIR shows every path it used.",
};
const std::string_view kJsonSchemaPlace = "inspect-json.md, beside this program";
const std::string_view kManualPlace =
    "manual-qorvin.txt, manual-qorvin.cfg.txt and README.txt, beside this\n"
    "program";
