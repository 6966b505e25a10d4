// The documents of the .deb and of `cmake --install`:
// the README in the package's documentation directory, the manual pages.
#include "host/documents.h"

const std::string_view kDocumentsRow =
    " Documentation:  the README, man qorvin, man qorvin.cfg, qorvin --help";
const std::string_view kFailedRunRows[2] = {
    " If a run fails: the README's Troubleshooting section explains each",
    "                 message; qorvin-inspect DIR shows every path it used.",
};
const std::string_view kJsonSchemaPlace = "qorvin-inspect(1)";
const std::string_view kManualPlace =
    "man qorvin, man qorvin.cfg and man qorvin-inspect; the README beside the\n"
    "package's other documents (/usr/share/doc/qorvin for the .deb)";
