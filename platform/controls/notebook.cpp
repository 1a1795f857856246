// The notebook control, class "#40": pages in order, each with an optional
// major tab and a window of the application. One page is on top; the user
// turns to another by clicking its major tab, by the page buttons, by
// Alt+PgUp and Alt+PgDn and by a tab's mnemonic. Before every turn the owner
// is asked (BKN_PAGESELECTEDPENDING, sent) and may refuse it; the first
// page is shown without asking. Page windows stay the application's children
// of the notebook; the notebook only shows, hides and, for
// BKA_AUTOPAGESIZE, sizes them.
#include "notebook.h"

#include <algorithm>
#include <memory>

#include "painting.h"
#include "windowrecord.h"

namespace pm {
namespace {

constexpr LONG kDataWord = 0;

NotebookPage* FindPage(NotebookData& data, ULONG id) {
  auto it = std::find_if(data.pages.begin(), data.pages.end(), [id](const NotebookPage& p) { return p.id == id; });
  return it == data.pages.end() ? nullptr : &*it;
}

ptrdiff_t IndexOf(const NotebookData& data, ULONG id) {
  auto it = std::find_if(data.pages.begin(), data.pages.end(), [id](const NotebookPage& p) { return p.id == id; });
  return it == data.pages.end() ? -1 : it - data.pages.begin();
}

void PlacePage(HWND hwnd, const NotebookData& data, const NotebookPage& page) {
  if (!page.hwnd) return;
  const bool top = page.id == data.top;
  ULONG fl = top ? SWP_SHOW : SWP_HIDE;
  const NotebookLayout layout = LayOutNotebook(hwnd, data);
  const RECTL& r = layout.pageWindow;
  if (page.style & BKA_AUTOPAGESIZE) fl |= SWP_MOVE | SWP_SIZE;
  WinSetWindowPos(page.hwnd, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, fl);
}

void PlaceAllPages(HWND hwnd) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return;
  for (const NotebookPage& page : std::vector<NotebookPage>(data->pages)) PlacePage(hwnd, *data, page);
}

void Notify(HWND hwnd, USHORT code, PAGESELECTNOTIFY* psn) {
  Send(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), psn);
}

// A page window that is put away gives up the focus to the notebook.
void HidePage(HWND hwnd, HWND page) {
  if (!page) return;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && (focus == page || WinIsChild(focus, page))) WinSetFocus(HWND_DESKTOP, hwnd);
  WinShowWindow(page, FALSE);
}

bool TurnTo(HWND hwnd, ULONG id) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data || !FindPage(*data, id)) return false;
  if (id == data->top) return true;
  PAGESELECTNOTIFY psn{hwnd, data->top, id};
  Notify(hwnd, BKN_PAGESELECTEDPENDING, &psn);
  if (psn.ulPageIdNew == 0) return false;
  data = NotebookDataOf(hwnd);
  if (!data || !FindPage(*data, id)) return false;
  const ULONG previous = data->top;
  if (NotebookPage* old = FindPage(*data, previous)) HidePage(hwnd, old->hwnd);
  data->top = id;
  PlacePage(hwnd, *data, *FindPage(*data, id));
  WinInvalidateRect(hwnd, nullptr, FALSE);
  PAGESELECTNOTIFY done{hwnd, previous, id};
  Notify(hwnd, BKN_PAGESELECTED, &done);
  return true;
}

// The page before (after) the top one, or 0.
ULONG Neighbour(const NotebookData& data, bool next) {
  const ptrdiff_t at = IndexOf(data, data.top);
  if (at < 0) return 0;
  const ptrdiff_t to = next ? at + 1 : at - 1;
  return to >= 0 && to < static_cast<ptrdiff_t>(data.pages.size()) ? data.pages[to].id : 0;
}

MRESULT InsertPage(HWND hwnd, ULONG ref, USHORT style, USHORT order) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return MRFROMLONG(0);
  ptrdiff_t at;
  switch (order) {
    case BKA_FIRST: at = 0; break;
    case BKA_LAST: at = static_cast<ptrdiff_t>(data->pages.size()); break;
    case BKA_NEXT:
    case BKA_PREV:
      at = IndexOf(*data, ref);
      if (at < 0) return MRFROMLONG(0);
      if (order == BKA_NEXT) ++at;
      break;
    default: return MRFROMLONG(0);
  }
  const ULONG id = data->nextId++;
  data->pages.insert(data->pages.begin() + at, NotebookPage{id, style, {}, NULLHANDLE});
  if (!data->top) data->top = id;  // the first page is on top without a turn
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(id);
}

MRESULT DeletePage(HWND hwnd, ULONG id, USHORT how) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return MRFROMLONG(FALSE);
  if (how == BKA_ALL) {
    for (const NotebookPage& page : data->pages) HidePage(hwnd, page.hwnd);
    data->pages.clear();
    data->top = 0;
  } else if (how == BKA_SINGLE) {
    const ptrdiff_t at = IndexOf(*data, id);
    if (at < 0) return MRFROMLONG(FALSE);
    HidePage(hwnd, data->pages[at].hwnd);
    data->pages.erase(data->pages.begin() + at);
    if (data->top == id) {
      // The page after it comes to the top, or the one before at the end.
      data->top = data->pages.empty() ? 0 : data->pages[std::min<size_t>(at, data->pages.size() - 1)].id;
      if (NotebookPage* top = FindPage(*data, data->top)) PlacePage(hwnd, *data, *top);
    }
  } else {
    return MRFROMLONG(FALSE);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

// BKM_QUERYPAGEID: the page by its order, among the pages of a style when
// one is given.
MRESULT QueryPageId(NotebookData* data, ULONG ref, USHORT order, USHORT style) {
  if (!data) return MRFROMLONG(0);
  if (order == BKA_TOP) return MRFROMLONG(data->top);
  const USHORT kind = style & (BKA_MAJOR | BKA_MINOR);
  auto matches = [kind](const NotebookPage& p) { return !kind || (p.style & kind); };
  switch (order) {
    case BKA_FIRST:
    case BKA_LAST: {
      std::vector<ULONG> kept;
      for (const NotebookPage& page : data->pages)
        if (matches(page)) kept.push_back(page.id);
      if (kept.empty()) return MRFROMLONG(0);
      return MRFROMLONG(order == BKA_FIRST ? kept.front() : kept.back());
    }
    case BKA_NEXT:
    case BKA_PREV: {
      const ptrdiff_t at = IndexOf(*data, ref);
      if (at < 0) return MRFROMLONG(0);
      const ptrdiff_t step = order == BKA_NEXT ? 1 : -1;
      for (ptrdiff_t i = at + step; i >= 0 && i < static_cast<ptrdiff_t>(data->pages.size()); i += step)
        if (matches(data->pages[i])) return MRFROMLONG(data->pages[i].id);
      return MRFROMLONG(0);
    }
    default:
      return MRFROMLONG(0);
  }
}

MRESULT SetPageWindow(HWND hwnd, ULONG id, HWND page) {
  NotebookData* data = NotebookDataOf(hwnd);
  NotebookPage* entry = data ? FindPage(*data, id) : nullptr;
  if (!entry) return MRFROMLONG(FALSE);
  entry->hwnd = page;
  PlacePage(hwnd, *data, *entry);
  return MRFROMLONG(TRUE);
}

MRESULT SetColor(HWND hwnd, LONG color, USHORT region) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return MRFROMLONG(FALSE);
  switch (region) {
    case BKA_BACKGROUNDPAGECOLORINDEX: data->pageColor = color; break;
    case BKA_BACKGROUNDMAJORCOLORINDEX: data->majorColor = color; break;
    case BKA_BACKGROUNDMINORCOLORINDEX: data->minorColor = color; break;
    default: return MRFROMLONG(FALSE);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT SetDimensions(HWND hwnd, USHORT cx, USHORT cy, USHORT what) {
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return MRFROMLONG(FALSE);
  switch (what) {
    case BKA_MAJORTAB: data->majorTab = POINTL{cx, cy}; break;
    case BKA_MINORTAB: break;  // minor tabs are not shown
    case BKA_PAGEBUTTON: data->pageButton = POINTL{cx, cy}; break;
    default: return MRFROMLONG(FALSE);
  }
  PlaceAllPages(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

bool Inside(const RECTL& r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
  WinSetFocus(HWND_DESKTOP, hwnd);
  NotebookData* data = NotebookDataOf(hwnd);
  if (!data) return MRFROMLONG(TRUE);
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const NotebookLayout layout = LayOutNotebook(hwnd, *data);
  for (const auto& [id, tab] : layout.majorTabs)
    if (Inside(tab, x, y)) {
      TurnTo(hwnd, id);
      return MRFROMLONG(TRUE);
    }
  if (Inside(layout.previousButton, x, y)) TurnTo(hwnd, Neighbour(*data, false));
  else if (Inside(layout.nextButton, x, y)) TurnTo(hwnd, Neighbour(*data, true));
  return MRFROMLONG(TRUE);
}

// The major page whose tab marks the character as its mnemonic, or 0.
ULONG PageOfMnemonic(const NotebookData& data, USHORT ch) {
  for (const NotebookPage& page : data.pages)
    if ((page.style & BKA_MAJOR) && MnemonicMatches(page.tabText, ch)) return page.id;
  return 0;
}

// Alt+PgUp and Alt+PgDn turn the pages (PgUp and PgDn alone when the
// notebook has the focus), and so does a tab's mnemonic (with Alt, or alone
// when the notebook has the focus); Tab on the notebook goes into the top
// page. Other keys go to the owner.
MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  NotebookData* data = NotebookDataOf(hwnd);
  if (data && !(fs & (KC_KEYUP | KC_CTRL))) {
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    const bool alt = fs & KC_ALT;
    const USHORT vk = SHORT2FROMMP(mp2);
    if ((fs & KC_VIRTUALKEY) && (vk == VK_PAGEUP || vk == VK_PAGEDOWN) && (alt || focused)) {
      TurnTo(hwnd, Neighbour(*data, vk == VK_PAGEDOWN));
      return MRFROMLONG(TRUE);
    }
    if ((fs & KC_VIRTUALKEY) && (vk == VK_TAB || vk == VK_BACKTAB) && focused && !alt) {
      if (NotebookPage* top = FindPage(*data, data->top); top && top->hwnd) GiveDialogFocus(top->hwnd);
      return MRFROMLONG(TRUE);
    }
    if ((fs & KC_CHAR) && (alt || focused))
      if (const ULONG id = PageOfMnemonic(*data, SHORT1FROMMP(mp2))) {
        TurnTo(hwnd, id);
        return MRFROMLONG(TRUE);
      }
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT SetTabText(HWND hwnd, ULONG id, PCSZ text) {
  NotebookData* data = NotebookDataOf(hwnd);
  NotebookPage* page = data ? FindPage(*data, id) : nullptr;
  if (!page) return MRFROMLONG(FALSE);
  page->tabText = text ? text : "";
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

}  // namespace

NotebookData* NotebookDataOf(HWND hwnd) { return WindowRecord<NotebookData>(hwnd, kDataWord, "#40"); }

MRESULT EXPENTRY NotebookWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      KeepWindowRecord(hwnd, kDataWord, std::make_unique<NotebookData>());
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      FreeWindowRecord<NotebookData>(hwnd, kDataWord);
      return nullptr;
    case BKM_INSERTPAGE:
      return InsertPage(hwnd, LONGFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case BKM_DELETEPAGE:
      return DeletePage(hwnd, LONGFROMMP(mp1), SHORT1FROMMP(mp2));
    case BKM_SETTABTEXT:
      return SetTabText(hwnd, LONGFROMMP(mp1), static_cast<PCSZ>(mp2));
    case BKM_SETPAGEWINDOWHWND:
      return SetPageWindow(hwnd, LONGFROMMP(mp1), HWNDFROMMP(mp2));
    case BKM_QUERYPAGEWINDOWHWND: {
      NotebookData* data = NotebookDataOf(hwnd);
      NotebookPage* page = data ? FindPage(*data, LONGFROMMP(mp1)) : nullptr;
      return MRFROMLONG(page ? page->hwnd : NULLHANDLE);
    }
    case BKM_QUERYPAGEID:
      return QueryPageId(NotebookDataOf(hwnd), LONGFROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case BKM_QUERYPAGECOUNT: {
      NotebookData* data = NotebookDataOf(hwnd);
      return MRFROMLONG(data ? data->pages.size() : 0);
    }
    case BKM_QUERYPAGESTYLE: {
      NotebookData* data = NotebookDataOf(hwnd);
      NotebookPage* page = data ? FindPage(*data, LONGFROMMP(mp1)) : nullptr;
      return MRFROMLONG(page ? page->style : 0);
    }
    case BKM_TURNTOPAGE:
      return MRFROMLONG(TurnTo(hwnd, LONGFROMMP(mp1)));
    case BKM_SETNOTEBOOKCOLORS:
      return SetColor(hwnd, static_cast<LONG>(LONGFROMMP(mp1)), SHORT1FROMMP(mp2));
    case BKM_SETDIMENSIONS:
      return SetDimensions(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp2));
    case WM_SIZE:
      PlaceAllPages(hwnd);
      return nullptr;
    case WM_PAINT:
      PaintNotebook(hwnd);
      return nullptr;
    case WM_BUTTON1DOWN:
      return ButtonDown(hwnd, mp1, mp2);
    case WM_CHAR:
      return Char(hwnd, mp1, mp2);
    case WM_SETFOCUS:  // the focus shows on the top tab
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
