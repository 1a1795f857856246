// A multi-column list box in the place of its dialog template's
// placeholder: the profile lists, the Sniffer's boxes, the journal.
#pragma once

#include "os2.h"

// A column: where its title comes from (RESTEXT_STRING or RESTEXT_MESSAGE
// and its id in the resource library) and its share of the width.
struct ColumnOfList {
  ULONG ulKind;
  ULONG ulTitleId;
  LONG lWidth;
};

// Replaces the dialog item usId by a multi-column list box of the same
// place, size and id, with the columns' titles in 8.Helv and its lines'
// columns separated by chSeparator; hwndInsertBehind places it among its
// siblings. The list, or NULLHANDLE when there is no placeholder or no list.
HWND ReplaceByColumnList(HWND hwndDlg, HMODULE hmodResource, USHORT usId, ULONG flStyle, HWND hwndInsertBehind,
                         const ColumnOfList* pColumns, USHORT usColumns, CHAR chSeparator);
