// Placeholder: the fixture writer is being written.
#include "tools/bbs_writer.h"
