// The files of the build tools that read a help source (the help compiler,
// the manual page writer): a fault is reported on standard error as
// "FILE:LINE: error: ..." or "FILE: error: ...", so that the build that runs
// the tool fails with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "helpsource.h"

namespace help {

// The library of the source file at path; nothing, the fault reported, when
// it cannot be read or is malformed.
std::optional<Library> ReadHelpSourceFile(const std::string& path);

// Writes bytes to path whole or not at all (through a temporary file renamed
// over it); false, the fault reported, when it cannot be written.
bool WriteToolOutput(const std::string& path, std::string_view bytes);

}  // namespace help
