// A PMMERGE for tests that lacks the full-screen session's close
// confirmation (string 20): a library of another system version.
#include "os2.h"

OS2_RESOURCES(OS2_STRING(21, "Another text of another system version."));
