// The per-process drive state of OS/2: a default drive and a current
// directory on every drive.
#pragma once

#include <string>

namespace os2 {

// The drive (0 = A: ... 25 = Z:) whose root holds the process's working
// directory, by longest prefix.
int DefaultDrive();

// The current directory of a mapped drive below its root, with backslashes
// and no leading backslash ("" for the root).
std::string DriveCurrentDir(int drive);

}  // namespace os2
