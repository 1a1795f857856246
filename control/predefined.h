// Predefined action profiles: profiles for the system's own confirmation
// boxes, whose texts come at run time from the system's libraries, so that
// they follow the installed system version and language.
#pragma once

#include "actionprf.h"
#include "os2.h"
#include "profiledata.h"

// Replaces the record's list by the predefined profiles whose texts could be
// loaded. 0, the error of resetting the list, or the window manager's error
// of the last string that could not be loaded from a library that loaded.
APIRET CreatePredefinedActionPrfs(HAB hab, ProfileData* pData);

// Puts the current texts back into the predefined profiles of a list read
// from the settings file (where they are stored without their texts). A
// profile whose libraries all load without its text, or that no library is
// known for, is marked deleted; one whose library cannot be loaded now keeps
// its record without a text.
void RefreshPredefinedTexts(HAB hab, PActionPrfList pList);
