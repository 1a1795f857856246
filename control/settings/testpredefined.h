// The test of the predefined profiles for closing text sessions: offers to
// activate them, then starts one text session of each kind they answer, in
// the background, for the user to close.
#pragma once

#include "actionprf.h"
#include "os2.h"

// The Actions page refills its lists from the private list, and publishes
// the list to the hooks.
#define WMU_INITCONTROLS 0x2003
#define WMU_APPLY 0x2004

// Predefined ids of the two profiles for closing text sessions.
#define PREDEFINED_WIN_CLOSE 0x800
#define PREDEFINED_FS_CLOSE 0x801

// Asks, activates what the user allows in pList (telling hwndPage, the
// Actions page, to show and publish it), starts the sessions and tells which
// started. Always TRUE.
BOOL TestPredefinedProfiles(HWND hwndPage, HMODULE hmodResource, PActionPrfList pList);
