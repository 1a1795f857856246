// A desktop dialog's text looked up in the published action profile list.
#pragma once

#include <optional>
#include <string_view>

#include "os2/types.h"

// What the matching profile asks for.
struct ProfileAction {
  ULONG ulButtonId;
  ULONG ulAction;
};

// The action of the first active profile whose text is the dialog's: the
// text (UTF-8) in code page 437, its line breaks equal to the profile's
// whatever their form. Nothing when no profile matches, the text has a
// character code page 437 lacks, or Moltrax! publishes no list.
std::optional<ProfileAction> FindDialogProfile(std::string_view utf8Text);
