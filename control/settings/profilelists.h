// The Actions page's two profile lists and what moves lines between them:
// each line of a list stands for one record of the private profile list,
// whose address is the line's item handle.
#pragma once

#include "actionprf.h"
#include "os2.h"

// Replaces the placeholder ulListId of the page by a three-column list of
// the same id, place and size, whose lines can be dragged (draglist.h).
// FALSE without the placeholder or when the list cannot be made or
// subclassed.
BOOL CreateProfileListBox(HWND hwndPage, HMODULE hmodResource, ULONG ulListId);

// The record of the list's selected line; null without one.
PActionPrf SelectedActionPrf(HWND hwndPage, ULONG ulListId);

// Deletes the selected line and marks its record deleted, after asking the
// user when fConfirm is set; with fReselect the line now at its place (or
// the new last one) is selected. FALSE when nothing was deleted.
BOOL DeleteActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulListId, BOOL fConfirm, BOOL fReselect);

// Moves the selected line of the source list to the destination list,
// selected there, and gives that list the focus. FALSE without a record.
BOOL MoveActionPrfLine(HWND hwndPage, HMODULE hmodResource, ULONG ulSourceId, ULONG ulDestinationId);

// Makes the record of the list's selected line active (the Active list) or
// inactive (the Defined list). FALSE without a record.
BOOL SetActiveFromList(HWND hwndPage, ULONG ulListId);
