// The names under which a desktop dialog shows the message box buttons that
// a profile names by id (MBID_OK ... MBID_HELP).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os2/types.h"

// A button's label without the toolkit's mnemonic marks: "_Yes" and "&Yes"
// are "Yes"; a doubled mark ("__", "&&") is the mark itself.
std::string WithoutMnemonics(std::string_view label);

// The names, compared case-folded, that the button with the id may have on
// a dialog: the English one and, where the toolkit's own translation in the
// desktop's language gives one, that. None for an id without a name
// (MBID_ENTER, an unknown id).
std::vector<std::string> ButtonNames(ULONG ulButtonId);

// Whether a button's accessible name is one of names.
bool IsButtonNamed(std::string_view accessibleName, const std::vector<std::string>& names);

// The id of the button a dialog labels so (the reverse of ButtonNames);
// 0 when the name is none of them.
ULONG ButtonIdNamed(std::string_view accessibleName);
