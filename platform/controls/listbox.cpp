// The list box control, class "#7": rows of text, each with a pointer-sized
// handle, shown from a top index with a vertical scroll bar (and a
// horizontal one with LS_HORZSCROLL), selected singly, by LS_MULTIPLESEL
// (a click toggles a row) or by LS_EXTENDEDSEL (a click selects one row,
// Ctrl+click toggles, Shift+click selects from the anchor).
//
// The owner hears WM_CONTROL: LN_SELECT whenever the selection changed,
// whether the user or LM_SELECTITEM changed it (a call that changes
// nothing tells nothing); LN_SCROLL whenever the user scrolled it (by the
// scroll bars, the wheel, keys or the mouse), but not for LM_SETTOPINDEX,
// so that lists that follow each other's scrolling do not echo it;
// LN_SETFOCUS and LN_KILLFOCUS; and LN_ENTER for Enter and a double click.
// Inserting, deleting and rewriting rows tell nothing.
//
// Sorted insertion orders rows by their texts in code page 437, compared
// byte by byte after case mapping, so that a text and its upper-case form
// are equal and the control characters (such as 0x10) come before every
// letter; a row equal to rows already there goes after them.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "listbox.h"
#include "os2/dos.h"
#include "os2/listbox.h"
#include "os2/pmlistitemheight.h"
#include "windowrecord.h"

namespace pm {
namespace {

constexpr LONG kDataIndex = 4;  // QWL_USER stays the application's
// Indexes run from 0 to 32766, so both the highest index and the full count of 32767 still fit the
// SHORT that MrShort returns.
constexpr LONG kMaxItems = 32767;  // indexes are SHORTs
constexpr USHORT kVScrollId = 0xFFFE, kHScrollId = 0xFFFD;

ULONG Style(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }
bool IsMultiple(HWND hwnd) { return Style(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL); }
bool IsExtended(HWND hwnd) { return Style(hwnd) & LS_EXTENDEDSEL; }
LONG Count(const ListBoxData& data) { return static_cast<LONG>(data.items.size()); }
// Narrowing to SHORT first keeps the negative LIT_ codes intact in the low word; a reader has to
// cast that word back to SHORT, as TypeAhead does, before testing for less than 0.
MRESULT MrShort(LONG value) { return MRFROMSHORT(static_cast<SHORT>(value)); }

// Built once, on the first call. Each byte starts as itself and DosMapCase then maps bytes 1 to
// 255 in place; byte 0 is left out and stays 0.
const std::array<unsigned char, 256>& UpperTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    COUNTRYCODE cc{0, 0};
    DosMapCase(255, &cc, reinterpret_cast<PCHAR>(t.data() + 1));
    return t;
  }();
  return table;
}

// The sort order: <0, 0 or >0.
int Collate(std::string_view a, std::string_view b) {
  // The casts to unsigned char matter: where char is signed, a byte from 0x80 up would index
  // before the table. When the shared part is equal the shorter text comes first, so "AB" against
  // "abc" finds no difference in two bytes and gives -1.
  const auto& upper = UpperTable();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = upper[static_cast<unsigned char>(a[i])] - upper[static_cast<unsigned char>(b[i])];
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A list with no owner (a popup's, say) tells nobody.
void Notify(HWND hwnd, USHORT code) {
  // The low word of mp1 is the list's window id and the high word the LN_ code; mp2 is the list's
  // handle.
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  Send(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
       MPFROMHWND(hwnd));
}

// Counts whole rows: an area 100 high with rows of 16 gives 6, and the 4 pixels left over do not
// count. The result is at least 1, so a list too small for a row can still scroll and page.
LONG VisibleRows(HWND hwnd, ListBoxData& data) {
  const RECTL rows = ListRowsRect(hwnd, data);
  return std::max<LONG>(1, (rows.yTop - rows.yBottom) / std::max<LONG>(1, ListItemHeight(hwnd, data)));
}

// The highest top index that still fills the view: 10 rows with 6 visible give 4. It is 0 when all
// rows fit or there are none.
LONG MaxTop(HWND hwnd, ListBoxData& data) { return std::max<LONG>(0, Count(data) - VisibleRows(hwnd, data)); }

// Sends the bars their position, range and thumb size from the current data. The vertical bar
// counts in rows, the horizontal one in pixels, where a range of 0 and a full-length thumb mean
// that the extent fits the width.
void UpdateScrollBars(HWND hwnd, ListBoxData& data) {
  const LONG visible = VisibleRows(hwnd, data);
  WinSendMsg(data.vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(data.top), MPFROM2SHORT(0, MaxTop(hwnd, data)));
  WinSendMsg(data.vscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(visible, Count(data)), nullptr);
  if (!data.hscroll) return;
  const RECTL rows = ListRowsRect(hwnd, data);
  const LONG width = rows.xRight - rows.xLeft;
  WinSendMsg(data.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(data.xOffset),
             MPFROM2SHORT(0, std::max<LONG>(0, data.extent - width)));
  WinSendMsg(data.hscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(width, std::max(width, data.extent)), nullptr);
}

// The whole list is repainted at its next WM_PAINT: once asked, it is not
// asked again before that paint, so that filling a list costs one request.
void Redraw(HWND hwnd, ListBoxData& data) {
  // WM_PAINT clears this flag. If it did not, the first request would be the last and later
  // changes would stay unpainted.
  if (data.redrawAsked) return;
  data.redrawAsked = true;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Rows came or went: the scroll bars follow at the next paint.
void RowsChanged(HWND hwnd, ListBoxData& data) {
  // Only the bars lag behind: MaxTop is worked out from the items on each call, so the top index
  // is held to the right limit even before the next paint.
  data.barsStale = true;
  Redraw(hwnd, data);
}

// Scrolls to a new top row (held to the rows there are); tells LN_SCROLL
// when it moved, unless told not to.
bool SetTop(HWND hwnd, ListBoxData& data, LONG top, bool notify = true) {
  // With 10 rows and 6 visible, a request for 9 becomes 4. The comparison comes after the clamp,
  // so scrolling further at either end repaints nothing and tells the owner nothing.
  top = std::clamp<LONG>(top, 0, MaxTop(hwnd, data));
  if (top == data.top) return false;
  data.top = top;
  Redraw(hwnd, data);
  WinSendMsg(data.vscroll, SBM_SETPOS, MPFROMSHORT(top), nullptr);
  if (notify) Notify(hwnd, LN_SCROLL);
  return true;
}

// The offset is in pixels and ends where the right edge of the extent meets the view: an extent of
// 300 in a width of 200 allows 0 to 100. There is no switch for the notice as in SetTop, because
// the callers are the arrow keys and WM_HSCROLL, both the user's doing.
void SetXOffset(HWND hwnd, ListBoxData& data, LONG offset) {
  const RECTL rows = ListRowsRect(hwnd, data);
  offset = std::clamp<LONG>(offset, 0, std::max<LONG>(0, data.extent - (rows.xRight - rows.xLeft)));
  if (offset == data.xOffset) return;
  data.xOffset = offset;
  Redraw(hwnd, data);
  if (data.hscroll) WinSendMsg(data.hscroll, SBM_SETPOS, MPFROMSHORT(offset), nullptr);
  Notify(hwnd, LN_SCROLL);
}

// Scrolls no further than needed. A row above the view becomes the top row, one below it becomes
// the last whole row: with top 0 and 6 visible, row 8 gives top 3. A row already in view moves
// nothing.
void ShowRow(HWND hwnd, ListBoxData& data, LONG row) {
  const LONG visible = VisibleRows(hwnd, data);
  if (row < data.top) SetTop(hwnd, data, row);
  else if (row >= data.top + visible) SetTop(hwnd, data, row - visible + 1);
}

// Selection changes; each says whether anything changed.
bool SetSelected(ListBoxData& data, LONG row, bool selected) {
  // The row is not checked here, so callers must pass one that exists.
  if (data.items[row].selected == selected) return false;
  data.items[row].selected = selected;
  return true;
}

// The |= calls SetSelected for every row even once changed is true; a short-circuiting || in its
// place would leave later rows with their old selection.
bool SelectOnly(ListBoxData& data, LONG row) {
  bool changed = false;
  for (LONG i = 0; i < Count(data); ++i) changed |= SetSelected(data, i, i == row);
  return changed;
}

// The ends may come in either order: anchor 5 and row 2 select 2 to 5, and rows outside are
// deselected. std::minmax returns references, which is sound here because from and to are
// parameters that live as long as lo and hi.
bool SelectRange(ListBoxData& data, LONG from, LONG to) {
  const auto [lo, hi] = std::minmax(from, to);
  bool changed = false;
  for (LONG i = 0; i < Count(data); ++i) changed |= SetSelected(data, i, i >= lo && i <= hi);
  return changed;
}

bool SelectAll(ListBoxData& data, bool selected) {
  bool changed = false;
  for (LONG i = 0; i < Count(data); ++i) changed |= SetSelected(data, i, selected);
  return changed;
}

// The gate for LN_SELECT: callers pass the result of the selection helpers, so an action that
// leaves every row as it was stays silent. The repaint is asked for before the owner is told.
void Changed(HWND hwnd, ListBoxData& data, bool changed) {
  if (!changed) return;
  Redraw(hwnd, data);
  Notify(hwnd, LN_SELECT);
}

// ---- Messages --------------------------------------------------------------------------

LONG InsertAt(HWND hwnd, ListBoxData& data, SHORT where, const char* text) {
  // The value of where is either a row index or one of the negative LIT_ codes. The result is the
  // index the row got, or a negative error code with the list unchanged.
  if (!text) return LIT_ERROR;
  if (Count(data) >= kMaxItems) return LIT_MEMERROR;
  LONG index;
  const std::string_view key(text);
  if (where == LIT_SORTASCENDING) {
    // A binary search, so it is right only if the rows are already in this order. It finds the
    // first row greater than the key: adding "bear" to "apple", "Bear" gives index 2, after its
    // equal.
    index = std::upper_bound(data.items.begin(), data.items.end(), key,
                             [](std::string_view k, const ListItem& item) { return Collate(k, item.text) < 0; }) -
            data.items.begin();
  } else if (where == LIT_SORTDESCENDING) {
    // The same search with the comparison turned round: it finds the first row less than the key,
    // so "FIG" added to "pear", "fig", "apple" goes in at 2.
    index = std::upper_bound(data.items.begin(), data.items.end(), key,
                             [](std::string_view k, const ListItem& item) { return Collate(item.text, k) < 0; }) -
            data.items.begin();
  } else if (where == LIT_END) {
    index = Count(data);
  } else if (where >= 0 && where <= Count(data)) {
    // An index equal to the count is allowed and appends; one beyond it is an error.
    index = where;
  } else {
    return LIT_ERROR;
  }
  // Copying the text or growing the vector may fail. The cursor and anchor have not been touched
  // by then, so returning the error leaves them matching the rows.
  try {
    data.items.insert(data.items.begin() + index, ListItem{std::string(key), 0, false});
  } catch (const std::bad_alloc&) {
    return LIT_MEMERROR;
  }
  // Keeps the cursor and anchor on the rows they were on: with the cursor at 3, a row inserted at
  // 3 moves it to 4. The count already includes the new row, so the test for more than 1 leaves
  // both at 0 for the first row of an empty list, instead of pointing past it.
  if (Count(data) > 1 && index <= data.cursor) ++data.cursor;
  if (Count(data) > 1 && index <= data.anchor) ++data.anchor;
  RowsChanged(hwnd, data);
  return index;
}

// Texts for a real index go in one after another, so index 5 with three texts fills 5, 6 and 7. A
// LIT_ code is used again for each text, which sorts each or appends them in order. If a row
// fails, those before it stay and their number is returned; the error code is returned only when
// none went in.
MRESULT InsertMultiple(HWND hwnd, ListBoxData& data, const LBOXINFO* info, const PSZ* texts) {
  if (!info || (info->ulItemCount && !texts)) return MrShort(LIT_ERROR);
  LONG at = info->lItemIndex, inserted = 0;
  for (ULONG i = 0; i < info->ulItemCount; ++i) {
    const LONG index = InsertAt(hwnd, data, static_cast<SHORT>(at), texts[i]);
    if (index < 0) return MrShort(inserted ? inserted : index);
    ++inserted;
    if (at >= 0) at = index + 1;
  }
  return MrShort(inserted);
}

MRESULT Delete(HWND hwnd, ListBoxData& data, LONG row) {
  if (row < 0 || row >= Count(data)) return MrShort(LIT_ERROR);
  data.items.erase(data.items.begin() + row);
  // A row removed above the cursor pulls it back by one. Removing the cursor's own row leaves the
  // index on the row that followed, unless it was the last: of 5 rows, deleting row 4 under the
  // cursor moves it to 3. With no rows left it rests at 0, and the anchor follows the same rule.
  if (row < data.cursor || data.cursor >= Count(data)) data.cursor = std::max<LONG>(0, data.cursor - 1);
  if (row < data.anchor || data.anchor >= Count(data)) data.anchor = std::max<LONG>(0, data.anchor - 1);
  // Fewer rows may lower the limit, so the top is pulled back after the erase to avoid blank space
  // below the last row.
  data.top = std::min(data.top, MaxTop(hwnd, data));
  RowsChanged(hwnd, data);
  return MrShort(Count(data));
}

// The cursor is 0 here although no row exists, so code that uses it as an index must check the
// count first. The row height is kept, as it does not depend on the rows.
MRESULT DeleteAll(HWND hwnd, ListBoxData& data) {
  data.items.clear();
  data.top = data.cursor = data.anchor = data.xOffset = data.extent = 0;
  RowsChanged(hwnd, data);
  return MRFROMLONG(TRUE);
}

MRESULT SelectItem(HWND hwnd, ListBoxData& data, SHORT row, bool select) {
  // LIT_NONE stands for the whole list and can only deselect; together with a request to select it
  // is refused.
  if (row == LIT_NONE) {
    if (select) return MRFROMLONG(FALSE);
    Changed(hwnd, data, SelectAll(data, false));
    return MRFROMLONG(TRUE);
  }
  if (row < 0 || row >= Count(data)) return MRFROMLONG(FALSE);
  if (select) data.cursor = row;
  // Deselecting touches just the given row in every style. Selecting adds to the selection in a
  // multiple or extended list, but replaces it in a single one.
  Changed(hwnd, data, !select || IsMultiple(hwnd) ? SetSelected(data, row, select) : SelectOnly(data, row));
  return MRFROMLONG(TRUE);
}

MRESULT QuerySelection(const ListBoxData& data, SHORT after) {
  // LIT_CURSOR has to be tested before the range check, which would reject it as lower than
  // LIT_FIRST.
  if (after == LIT_CURSOR) return MrShort(Count(data) ? data.cursor : LIT_NONE);
  if (after < LIT_FIRST || after >= Count(data)) return MrShort(after >= Count(data) ? LIT_NONE : LIT_ERROR);
  // LIT_FIRST is -1, so the search then starts at row 0. A caller walks the selection by passing
  // back each answer: with rows 2 and 5 selected, LIT_FIRST gives 2, 2 gives 5 and 5 gives
  // LIT_NONE.
  for (LONG i = after + 1; i < Count(data); ++i)
    if (data.items[i].selected) return MrShort(i);
  return MrShort(LIT_NONE);
}

// The buffer size includes the terminating zero, the returned length does not: a text of 10
// characters with a size of 5 copies 4, adds the zero and returns 4.
MRESULT QueryText(const ListBoxData& data, SHORT row, LONG cchMax, PSZ buffer) {
  if (row < 0 || row >= Count(data) || cchMax <= 0 || !buffer) return MrShort(0);
  const std::string& text = data.items[row].text;
  const size_t n = std::min<size_t>(text.size(), cchMax - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return MrShort(static_cast<LONG>(n));
}

bool Matches(std::string_view item, std::string_view text, USHORT flags) {
  // An item shorter than the text cannot match in any mode, and with that ruled out the substr
  // calls below stay within the item.
  if (item.size() < text.size()) return false;
  auto same = [flags](std::string_view a, std::string_view b) {
    return flags & LSS_CASESENSITIVE ? a == b : a.size() == b.size() && Collate(a, b) == 0;
  };
  // LSS_SUBSTRING wins if LSS_PREFIX is given too, and without either the whole text must be
  // equal. Searching "Report" for "port" succeeds at offset 2. An empty text matches every row as
  // a substring or prefix.
  if (flags & LSS_SUBSTRING) {
    for (size_t at = 0; at + text.size() <= item.size(); ++at)
      if (same(item.substr(at, text.size()), text)) return true;
    return false;
  }
  if (flags & LSS_PREFIX) return same(item.substr(0, text.size()), text);
  return same(item, text);
}

// From the row after start, round to start itself.
MRESULT Search(const ListBoxData& data, USHORT flags, SHORT start, const char* text) {
  if (!text || start < LIT_FIRST || start >= Count(data)) return MrShort(LIT_ERROR);
  const LONG n = Count(data);
  // Visits each row once: with 4 rows and start 2 the order is 3, 0, 1, 2, and LIT_FIRST (-1)
  // gives 0 to 3. In an empty list LIT_FIRST passes the check above, but the loop does not run, so
  // there is no division by zero.
  for (LONG k = 1; k <= n; ++k) {
    const LONG row = (start + k + n) % n;
    if (Matches(data.items[row].text, text, flags)) return MrShort(row);
  }
  return MrShort(LIT_NONE);
}

// ---- Mouse -------------------------------------------------------------------------------

// The row under a point of the window, or -1 below the last row.
LONG RowAt(HWND hwnd, ListBoxData& data, MPARAM mp1) {
  // PM's y grows upwards, so rows are counted down from the top edge. With yTop 101, height 16 and
  // y 68 the row is (100 - 68) / 16 = 2 below the top index. A point above the rows counts as the
  // first visible row, and a partly visible row at the bottom can be hit too.
  const RECTL rows = ListRowsRect(hwnd, data);
  const LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const LONG row = data.top + (rows.yTop - 1 - std::min(y, rows.yTop - 1)) / ListItemHeight(hwnd, data);
  return row < Count(data) ? row : -1;
}

// The anchor is left alone for Shift in an extended list, so successive Shift+clicks turn about
// the same row: a click on 3, then Shift+click on 6 and on 1, selects 3 to 6 and then 1 to 3.
// Other clicks in a multiple or extended list set the anchor.
bool ClickRow(HWND hwnd, ListBoxData& data, LONG row, ULONG keys) {
  data.cursor = row;
  if (!IsMultiple(hwnd)) return SelectOnly(data, row);
  if (IsExtended(hwnd) && (keys & KC_SHIFT)) return SelectRange(data, data.anchor, row);
  data.anchor = row;
  // When both styles are set, a plain click toggles as in a multiple list and only Shift acts in
  // the extended way.
  if (IsExtended(hwnd) && !(keys & KC_CTRL) && !(Style(hwnd) & LS_MULTIPLESEL)) return SelectOnly(data, row);
  return SetSelected(data, row, !data.items[row].selected);
}

MRESULT ButtonDown(HWND hwnd, ListBoxData& data, MPARAM mp1, MPARAM mp2) {
  WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
  WinSetFocus(HWND_DESKTOP, hwnd);
  const LONG row = RowAt(hwnd, data, mp1);
  if (row < 0) return MRFROMLONG(TRUE);
  // A press below the last row takes the focus but starts no drag. The capture keeps the moves and
  // the release coming here when the pointer leaves the list.
  data.tracking = true;
  WinSetCapture(HWND_DESKTOP, hwnd);
  Changed(hwnd, data, ClickRow(hwnd, data, row, SHORT2FROMMP(mp2)));
  Redraw(hwnd, data);  // the cursor moved
  return MRFROMLONG(TRUE);
}

// Dragged with button 1 held: a single selection follows the pointer, an
// extended one stretches from the anchor; rows beyond the view scroll in.
MRESULT MouseMove(HWND hwnd, ListBoxData& data, MPARAM mp1, MPARAM mp2) {
  if (!data.tracking || (IsMultiple(hwnd) && !IsExtended(hwnd))) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
  const RECTL rows = ListRowsRect(hwnd, data);
  const LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  LONG row;
  // A pointer beyond the view aims one row outside it, and ShowRow then scrolls by that row: with
  // top 3 and 6 visible, a pointer below aims at row 9 and the top becomes 4. Each further mouse
  // message scrolls one more row, up to the first or last row.
  if (y >= rows.yTop) row = std::max<LONG>(0, data.top - 1);
  else if (y < rows.yBottom) row = std::min(Count(data) - 1, data.top + VisibleRows(hwnd, data));
  else row = RowAt(hwnd, data, mp1);
  if (row < 0 || row == data.cursor) return MRFROMLONG(TRUE);
  data.cursor = row;
  ShowRow(hwnd, data, row);
  Changed(hwnd, data, IsMultiple(hwnd) ? SelectRange(data, data.anchor, row) : SelectOnly(data, row));
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd, ListBoxData& data) {
  if (!data.tracking) return MRFROMLONG(TRUE);
  data.tracking = false;
  // Another window may have taken the capture during the drag; it is released only if it is still
  // this list's.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return MRFROMLONG(TRUE);
}

// ---- Keyboard ----------------------------------------------------------------------------

// The cursor moved by a key: a single selection follows it, an extended one
// too (from the anchor with Shift); a multiple one leaves it to Space.
void MoveCursor(HWND hwnd, ListBoxData& data, LONG row, ULONG fs) {
  if (!Count(data)) return;
  // Callers pass rows such as the cursor minus 1 without checking, and the clamp stops them at the
  // ends. At an end a single selection is set again to the same row, so no LN_SELECT follows.
  row = std::clamp<LONG>(row, 0, Count(data) - 1);
  data.cursor = row;
  ShowRow(hwnd, data, row);
  Redraw(hwnd, data);
  if (!IsMultiple(hwnd)) return Changed(hwnd, data, SelectOnly(data, row));
  // With both styles, keys without Shift move only the cursor, like a purely multiple list, while
  // Shift still selects from the anchor.
  if (!IsExtended(hwnd) || (Style(hwnd) & LS_MULTIPLESEL && !(fs & KC_SHIFT))) return;
  if (fs & KC_SHIFT) return Changed(hwnd, data, SelectRange(data, data.anchor, row));
  if (fs & KC_CTRL) return;  // Ctrl moves the cursor alone, Ctrl+Space toggles
  data.anchor = row;
  Changed(hwnd, data, SelectOnly(data, row));
}

// A letter moves to the next row whose text begins with it.
bool TypeAhead(HWND hwnd, ListBoxData& data, char ch, ULONG fs) {
  const char key[2] = {ch, '\0'};
  // The search ignores case and reaches the cursor's own row last, so typing the same letter again
  // steps through the rows that begin with it. An empty list gives LIT_ERROR, which is negative
  // and ends here too.
  const SHORT row = static_cast<SHORT>(SHORT1FROMMR(Search(data, LSS_PREFIX, static_cast<SHORT>(data.cursor), key)));
  if (row < 0) return false;
  // Shift is dropped because it may only have made the letter a capital, and must not stretch the
  // selection.
  MoveCursor(hwnd, data, row, fs & ~(KC_SHIFT | KC_CTRL));
  return true;
}

// Returns whether the key was used; on false, Char tries it as a character and then passes it on.
bool VirtualKey(HWND hwnd, ListBoxData& data, USHORT vk, ULONG fs) {
  const LONG page = VisibleRows(hwnd, data);
  switch (vk) {
    case VK_UP: MoveCursor(hwnd, data, data.cursor - 1, fs); return true;
    case VK_DOWN: MoveCursor(hwnd, data, data.cursor + 1, fs); return true;
    // A page is one row less than the view, so one row stays in sight: 6 visible rows move the
    // cursor by 5. A view of one row still moves by 1.
    case VK_PAGEUP: MoveCursor(hwnd, data, data.cursor - (page - 1 > 0 ? page - 1 : 1), fs); return true;
    case VK_PAGEDOWN: MoveCursor(hwnd, data, data.cursor + (page - 1 > 0 ? page - 1 : 1), fs); return true;
    case VK_HOME: MoveCursor(hwnd, data, 0, fs); return true;
    case VK_END: MoveCursor(hwnd, data, Count(data) - 1, fs); return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (!data.hscroll) return false;
      // One press scrolls by a row's height in pixels, the same step as a line of the horizontal
      // scroll bar.
      SetXOffset(hwnd, data, data.xOffset + (vk == VK_LEFT ? -1 : 1) * ListItemHeight(hwnd, data));
      return true;
    case VK_SPACE:
      // The key counts as used, but the cursor of an empty list names no row, so items must not be
      // indexed.
      if (!Count(data)) return true;
      if (!IsMultiple(hwnd)) Changed(hwnd, data, SelectOnly(data, data.cursor));
      else Changed(hwnd, data, SetSelected(data, data.cursor, !data.items[data.cursor].selected));
      data.anchor = data.cursor;
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      Notify(hwnd, LN_ENTER);
      return true;
    default:
      return false;
  }
}

MRESULT Char(HWND hwnd, ListBoxData& data, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  // Releases are swallowed, so that each key acts once, when it is pressed.
  if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
  if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT) && VirtualKey(hwnd, data, vk, fs)) return MRFROMLONG(TRUE);
  if ((fs & KC_CHAR) && (fs & KC_CTRL) && (ch == '/' || ch == '\\') && IsMultiple(hwnd)) {
    Changed(hwnd, data, SelectAll(data, ch == '/'));
    return MRFROMLONG(TRUE);
  }
  // Space is left out because it selects, and codes from 256 up because they do not fit a char. A
  // letter that begins no row goes on to the default handling, as do keys with Alt.
  if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch > ' ' && ch < 256 && TypeAhead(hwnd, data, char(ch), fs))
    return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// ---- Scrolling and size ------------------------------------------------------------------

LONG ScrolledTo(LONG now, LONG line, LONG page, MPARAM mp2) {
  switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: return now - line;
    case SB_LINEDOWN: return now + line;
    case SB_PAGEUP: return now - page;
    case SB_PAGEDOWN: return now + page;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: return static_cast<SHORT>(SHORT1FROMMP(mp2));
    default: return now;
  }
}

// The vertical bar stands at the right edge and ends above the horizontal one, which stops short
// of it, leaving the corner free.
void PlaceScrollBars(HWND hwnd, ListBoxData& data) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const LONG vs = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), hs = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const LONG bottom = data.hscroll ? hs : 0;
  WinSetWindowPos(data.vscroll, NULLHANDLE, r.xRight - vs, bottom, vs, std::max<LONG>(0, r.yTop - bottom),
                  SWP_MOVE | SWP_SIZE);
  if (data.hscroll)
    WinSetWindowPos(data.hscroll, NULLHANDLE, 0, 0, std::max<LONG>(0, r.xRight - vs), hs, SWP_MOVE | SWP_SIZE);
  // A taller list shows more rows, so its limit drops: with 10 rows, going from 6 visible to 8
  // pulls top 4 back to 2. This comes before UpdateScrollBars, which sends the top to the bar.
  data.top = std::min(data.top, MaxTop(hwnd, data));
  UpdateScrollBars(hwnd, data);
}

MRESULT Create(HWND hwnd) {
  auto data = std::make_unique<ListBoxData>();
  data->vscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                  kVScrollId, nullptr, nullptr);
  if (Style(hwnd) & LS_HORZSCROLL)
    data->hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, hwnd, HWND_TOP,
                                    kHScrollId, nullptr, nullptr);
  // Answering WM_CREATE with TRUE cancels the window. The record has not been attached yet, so the
  // unique_ptr frees it.
  if (!data->vscroll || ((Style(hwnd) & LS_HORZSCROLL) && !data->hscroll)) return MRFROMLONG(TRUE);
  KeepWindowRecord(hwnd, kDataIndex, std::move(data));
  // The record has been moved into the window and must be fetched again. Placing the bars needs
  // the row height, so the owner of an owner-drawn list gets WM_MEASUREITEM from here, while the
  // list is still being created.
  PlaceScrollBars(hwnd, *ListBoxDataOf(hwnd));
  return nullptr;
}

MRESULT Message(HWND hwnd, ListBoxData& data, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Read as a signed SHORT so that the LIT_ codes arrive as negative numbers. Messages whose mp1
  // is not a row ignore it.
  const SHORT row = static_cast<SHORT>(SHORT1FROMMP(mp1));
  switch (msg) {
    case LM_QUERYITEMCOUNT: return MrShort(Count(data));
    case LM_INSERTITEM: return MrShort(InsertAt(hwnd, data, row, static_cast<const char*>(mp2)));
    case LM_INSERTMULTITEMS:
      return InsertMultiple(hwnd, data, static_cast<const LBOXINFO*>(mp1), static_cast<const PSZ*>(mp2));
    case LM_DELETEITEM: return Delete(hwnd, data, row);
    case LM_DELETEALL: return DeleteAll(hwnd, data);
    case LM_SELECTITEM: return SelectItem(hwnd, data, row, SHORT1FROMMP(mp2));
    case LM_QUERYSELECTION: return QuerySelection(data, row);
    case LM_QUERYITEMTEXTLENGTH:
      return MrShort(row >= 0 && row < Count(data) ? static_cast<LONG>(data.items[row].text.size()) : LIT_ERROR);
    case LM_QUERYITEMTEXT: return QueryText(data, row, SHORT2FROMMP(mp1), static_cast<PSZ>(mp2));
    case LM_SETITEMTEXT:
      if (row < 0 || row >= Count(data) || !mp2) return MRFROMLONG(FALSE);
      // The row keeps its place, handle and selection; a sorted list is not put in order again.
      data.items[row].text = static_cast<const char*>(mp2);
      Redraw(hwnd, data);
      return MRFROMLONG(TRUE);
    case LM_SETITEMHANDLE:
      if (row < 0 || row >= Count(data)) return MRFROMLONG(FALSE);
      data.items[row].handle = reinterpret_cast<std::uintptr_t>(mp2);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE:
      return row >= 0 && row < Count(data) ? reinterpret_cast<MRESULT>(data.items[row].handle) : nullptr;
    case LM_SETTOPINDEX:
      // Row 0 is accepted even in an empty list. A row too near the end is accepted as well but
      // held to the limit by SetTop, so LM_QUERYTOPINDEX may then answer a lower index.
      if (row < 0 || row >= std::max<LONG>(1, Count(data))) return MRFROMLONG(FALSE);
      SetTop(hwnd, data, row, false);
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX: return MrShort(Count(data) ? data.top : LIT_NONE);
    case LM_SEARCHSTRING:
      return Search(data, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)), static_cast<const char*>(mp2));
    case LM_SETITEMHEIGHT:
      if (SHORT1FROMMP(mp1) == 0) return MRFROMLONG(FALSE);
      data.itemHeight = SHORT1FROMMP(mp1);
      // Marks the height as the application's, so that a later change of font does not measure it
      // anew.
      data.heightSet = true;
      data.top = std::min(data.top, MaxTop(hwnd, data));
      UpdateScrollBars(hwnd, data);
      Redraw(hwnd, data);
      return MRFROMLONG(TRUE);
    case WM_VSCROLL:
      SetTop(hwnd, data, ScrolledTo(data.top, 1, std::max<LONG>(1, VisibleRows(hwnd, data) - 1), mp2));
      return nullptr;
    case WM_HSCROLL: {
      const RECTL rows = ListRowsRect(hwnd, data);
      SetXOffset(hwnd, data, ScrolledTo(data.xOffset, ListItemHeight(hwnd, data), rows.xRight - rows.xLeft, mp2));
      return nullptr;
    }
    case WM_BUTTON1DOWN: return ButtonDown(hwnd, data, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      // Only LN_ENTER is sent here; the first press of the double click has already selected the
      // row.
      if (RowAt(hwnd, data, mp1) >= 0) Notify(hwnd, LN_ENTER);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE: return MouseMove(hwnd, data, mp1, mp2);
    case WM_BUTTON1UP: return ButtonUp(hwnd, data);
    case WM_CHAR: return Char(hwnd, data, mp1, mp2);
    case WM_SETFOCUS:
      Redraw(hwnd, data);
      Notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
      return nullptr;
    case WM_SIZE:
      PlaceScrollBars(hwnd, data);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      // A height of 0 means not yet measured, so placing the bars measures the new font, or asks
      // the owner again.
      if (LONGFROMMP(mp1) == PP_FONTNAMESIZE && !data.heightSet) {
        data.itemHeight = 0;
        data.extent = 0;
        PlaceScrollBars(hwnd, data);
      }
      Redraw(hwnd, data);
      return nullptr;
    case WM_PAINT:
      // Cleared before painting, so that a change made from here on can ask for another paint.
      data.redrawAsked = false;
      if (std::exchange(data.barsStale, false)) UpdateScrollBars(hwnd, data);
      PaintListBox(hwnd, data);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

ListBoxData* ListBoxDataOf(HWND hwnd) { return WindowRecord<ListBoxData>(hwnd, kDataIndex); }

// The rows' area leaves out the scroll bars, one more pixel beside them and the inset. A window
// 200 wide with a bar of 20 has its right edge at 179. The min and max keep the rectangle from
// turning inside out in a window smaller than its bars.
RECTL ListRowsRect(HWND hwnd, const ListBoxData& data) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const LONG right = r.xRight - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) - 1;
  const LONG bottom = (data.hscroll ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0) + 1;
  return RECTL{r.xLeft + kListInset, std::min(bottom, r.yTop), std::max(right, r.xLeft + kListInset),
               std::max(r.yTop - kListInset, bottom)};
}

// The owner measures owner-drawn rows; others, and an owner that answers 0,
// get the height of the font.
LONG ListItemHeight(HWND hwnd, ListBoxData& data) {
  // The height is measured once and kept until a font change sets it back to 0, so the owner is
  // not asked for each row or paint.
  if (data.itemHeight) return data.itemHeight;
  if (Style(hwnd) & LS_OWNERDRAW)
    data.itemHeight = SHORT1FROMMR(Send(WinQueryWindow(hwnd, QW_OWNER), WM_MEASUREITEM,
                                        MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), nullptr));
  if (!data.itemHeight) {
    const HPS hps = WinGetPS(hwnd);
    POINTL box[TXTBOX_COUNT];
    if (GpiQueryTextBox(hps, 1, const_cast<PCH>(" "), TXTBOX_COUNT, box))
      data.itemHeight = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
    WinReleasePS(hps);
  }
  // If the font could not be measured either, 1 keeps the divisions by this height, as in RowAt,
  // from failing.
  if (data.itemHeight <= 0) data.itemHeight = 1;
  return data.itemHeight;
}

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Creation comes before the lookup because no record exists yet. Messages that arrive before it
  // is attached or after WM_DESTROY has freed it find none and get the default handling.
  if (msg == WM_CREATE) return Create(hwnd);
  if (msg == WM_DESTROY) {
    FreeWindowRecord<ListBoxData>(hwnd, kDataIndex);
    return nullptr;
  }
  ListBoxData* data = ListBoxDataOf(hwnd);
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, *data, msg, mp1, mp2);
}

}  // namespace pm

LONG APIENTRY PmQueryListItemHeight(HWND hwndList) {
  pm::ListBoxData* data = pm::WindowRecord<pm::ListBoxData>(hwndList, pm::kDataIndex, "#7");
  // 0 means that no list box record was found; it cannot be mistaken for a height, which is at
  // least 1.
  return data ? pm::ListItemHeight(hwndList, *data) : 0;
}
