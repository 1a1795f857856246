// Finding and reading a help instance's help library.
#pragma once

#include <string_view>

#include "helpfile.h"
#include "os2.h"

namespace pm::helpmgr {

// Reads the help library of the given name into *library: a name with a
// drive or a directory is taken as it is; a bare file name is looked for in
// each directory of the HELP environment variable (OS/2 paths separated by
// ';'), then in the program's directory. 0, or HMERR_OPEN_LIB_FILE when no
// such file exists, HMERR_READ_LIB_FILE when it cannot be read,
// HMERR_INVALID_LIB_FILE when it is no help library of this version.
ULONG LoadHelpLibrary(std::string_view name, ::help::Library* library);

}  // namespace pm::helpmgr
