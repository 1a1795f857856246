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

#include <memory>
#include <optional>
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

// The replacement of a profile file, so that it is never seen torn or empty:
// a new file in the same directory, flushed, renamed over the old one. It is
// prepared at a profile's first change, so that a file that cannot be
// replaced refuses that change at once (a file whose mode allows no write,
// for root as well, is left as it is; a directory in which this user may
// make no file refuses as its first file would), and committed once, with
// all the changes, when the profile is closed. The new file is made only
// then: a replacement that is dropped because nothing changed costs no file.
class ProfileReplacement {
 public:
  // The replacement of a file that can be replaced; or the PMERR_* code why
  // it cannot.
  static std::variant<std::unique_ptr<ProfileReplacement>, USHORT> Prepare(const std::string& hostPath);
  // Writes contents to a new file and puts it in place of the file: 0, or
  // the PMERR_* code why not. Once only.
  USHORT Commit(const ProfileContents& contents);

 private:
  ProfileReplacement(std::string path, std::optional<mode_t> mode) : path_(std::move(path)), mode_(mode) {}

  std::string path_;            // the file replaced: a link's target, not the link
  std::optional<mode_t> mode_;  // the mode of the file when it existed at the first change
};

}  // namespace prf
