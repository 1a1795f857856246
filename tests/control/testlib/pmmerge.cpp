// A PMMERGE for tests: a system whose merged PM library also carries the
// full-screen session's close confirmation.
#include "os2.h"

OS2_RESOURCES(OS2_STRING(20, "Merged library: close this full-screen session anyway?"));
