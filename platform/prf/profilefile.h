// A profile file on the host file system: read whole, replaced whole.
#pragma once

#include <string>
#include <variant>

#include "os2.h"
#include "profilecontents.h"

namespace prf {

// The contents of the file at hostPath (empty when the file does not exist
// but its directory does), or the PMERR_* code why it cannot be used.
std::variant<ProfileContents, USHORT> ReadProfileFile(const std::string& hostPath);

// Replaces the file with contents so that it is never seen torn or empty:
// a new file in the same directory, flushed, renamed over the old one.
bool ReplaceProfileFile(const std::string& hostPath, const ProfileContents& contents);

}  // namespace prf
