// The text form of a profile file (described in os2/prf.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "profilecontents.h"

namespace prf {

// Nothing when the text is not a well-formed profile.
std::optional<ProfileContents> ParseProfile(std::string_view text);
std::string FormatProfile(const ProfileContents& contents);

}  // namespace prf
