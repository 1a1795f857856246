// The administrator's action profiles: a profile file that every user's
// first list gets beside the predefined profiles, as does the Actions page's
// Default.
#pragma once

#include <string>

#include "actionprf.h"
#include "os2.h"
#include "profiledata.h"

// moltrax/profiles.toml in the first directory of $XDG_CONFIG_DIRS (/etc/xdg
// when it is unset or empty) that has one; empty when none has.
std::string FindSystemProfileFile();

// Replaces the record's list by the predefined profiles, then adds the
// administrator's. The result is CreatePredefinedActionPrfs's; a bad file is
// left out, and what is wrong with it goes to pszError (empty when nothing).
APIRET CreateFirstActionPrfs(HAB hab, ProfileData* pData, PSZ pszError, ULONG cbError);
