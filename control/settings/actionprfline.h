// The lines of the Actions page's profile lists: one line per action
// profile in a three-column list (message text, button, action), the
// record's address as the line's item handle.
#pragma once

#include "actionprf.h"
#include "os2.h"

// The columns' separator, given to the lists at their creation.
inline constexpr CHAR kActionPrfLineSeparator = 0x7F;
// The whole line is built in a buffer of this size; a message text too long
// for it is cut so that the button and action columns still fit.
inline constexpr ULONG kActionPrfLineSize = 1900;

// The names of the push buttons (ids 1 to kButtonIdLast) and of the actions
// (0 to kActionLast): strings of the resource library, in that order.
inline constexpr ULONG kButtonNameFirst = 320;  // the name of button id 1
inline constexpr ULONG kButtonIdLast = 9;
inline constexpr ULONG kActionNameFirst = 336;
inline constexpr ULONG kActionLast = ACTION_DISABLE;

// Builds the line of a profile into pszLine (kActionPrfLineSize bytes).
void BuildActionPrfLine(HAB hab, HMODULE hmodResource, const ActionPrf* pPrf, PSZ pszLine);

// Inserts the profile's line, sorted by its first column, into the list
// ulListId of the page, with the record as its handle, and selects it.
// FALSE for a null record, or when the list takes no line.
BOOL InsertActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, ActionPrf* pPrf);
// Rewrites the text of the list's selected line from the profile; its item
// handle stays what it was. FALSE for a null record.
BOOL UpdateActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, const ActionPrf* pPrf);
