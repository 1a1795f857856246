// The control program's command line: options introduced by "/" or "-",
// any unambiguous beginning of the word, in any letter case.
#pragma once

#include "os2.h"

// Sets the option flags of programState. 0, or ERROR_INVALID_PARAMETER for
// the first argument that is not an option (earlier flags stay set). The
// arguments are changed to upper case in place.
APIRET ParseCommandLine(int argc, char* argv[]);
