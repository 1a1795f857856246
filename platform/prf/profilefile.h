// A profile file on the host file system: read whole, replaced whole.
//
// Only regular files are profiles, and none larger than kMaxProfileSize. A
// symbolic link stands for the file it names: that file is read and replaced
// and the link stays. The directory of the user's profile is the one
// directory a profile may be opened in before it exists: the first write
// makes it, mode 0700 (not its parents), so that a new account needs no
// set-up.
#pragma once

#include <sys/types.h>

#include <string>
#include <variant>

#include "os2.h"
#include "profilecontents.h"

namespace prf {

// Far more than any real profile holds; a larger file is taken for no profile
// at all rather than read into memory.
constexpr off_t kMaxProfileSize = off_t{16} << 20;

// The contents of the file at hostPath (empty when the file does not exist
// but its directory does), or the PMERR_* code why it cannot be used.
std::variant<ProfileContents, USHORT> ReadProfileFile(const std::string& hostPath);

// Replaces the file with contents so that it is never seen torn or empty:
// a new file in the same directory, flushed, renamed over the old one. A
// file whose mode allows no write, for root as well, is left as it is. 0, or
// the PMERR_* code why the file was not replaced.
USHORT ReplaceProfileFile(const std::string& hostPath, const ProfileContents& contents);

}  // namespace prf
