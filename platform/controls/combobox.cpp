// The combo box control, class "#2", as a drop-down list (CBS_DROPDOWNLIST):
// a field showing the selected row and a button; its rows are a list box
// ("#7") that drops down below the field as a popup of its own when the
// field is clicked or Alt+Down or F4 is pressed. The LM_* messages go on to
// that list. While the list shows it has the keys and the mouse: a click
// on a row chooses it, Enter, Escape, Alt+Down, F4 or a click elsewhere
// close it, and the focus returns to the combo box. While it is closed, the
// arrow keys, Home and End change the selection in place.
//
// The owner hears WM_CONTROL: CBN_LBSELECT whenever the list's selection
// changed (by the user or by LM_SELECTITEM), CBN_EFFECTCHANGE whenever the
// field came to show another text, CBN_SHOWLIST as the list drops down and
// CBN_ENTER for Enter on the showing list.
//
// The height a combo box is given is that of the field and the list
// together, as a dialog template gives it: the list drops down at least
// that far. The window itself keeps only the field's height, its top where
// it was given, so that the windows under the rest (a dialog's push
// buttons) show whole and take their clicks.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "combobox.h"
#include "listbox.h"
#include "os2/listbox.h"
#include "windowrecord.h"

namespace pm {
namespace {

constexpr LONG kDataIndex = 4;  // QWL_USER stays the application's
constexpr LONG kMostRows = 8;   // rows the dropped list shows at most before it scrolls

ComboBoxData* DataOf(HWND hwnd) { return WindowRecord<ComboBoxData>(hwnd, kDataIndex); }

void Notify(HWND hwnd, USHORT code) {
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  Send(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMHWND(hwnd));
}

LONG ItemCount(const ComboBoxData& data) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(data.list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
}

std::string SelectionText(const ComboBoxData& data) {
  const SHORT row =
      static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(data.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  if (row < 0) return {};
  char buffer[1024] = "";
  WinSendMsg(data.list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, sizeof buffer), buffer);
  return buffer;
}

// The list drops down below the field, as wide as the combo box, as tall
// as its rows (up to kMostRows) or the combo box's height below the field;
// above the field when the screen has no room below.
void PlaceList(HWND hwnd, ComboBoxData& data) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  ListBoxData* list = ListBoxDataOf(data.list);
  const LONG rows = std::clamp<LONG>(ItemCount(data), 1, kMostRows);
  const LONG rowsHeight = rows * ListItemHeight(data.list, *list) + 2 * kListInset;
  const LONG height = std::max(rowsHeight, data.cyGiven - r.yTop);
  POINTL below{0, r.yBottom}, above{0, r.yTop};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &below, 1);
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &above, 1);
  const LONG y = below.y - height >= 0 ? below.y - height : above.y;
  WinSetWindowPos(data.list, HWND_TOP, below.x, y, r.xRight, height, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

void ShowList(HWND hwnd, ComboBoxData& data) {
  if (data.showing) return;
  Notify(hwnd, CBN_SHOWLIST);
  data.showing = true;
  data.choosing = false;
  PlaceList(hwnd, data);
  const SHORT row =
      static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(data.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  if (row >= 0) WinSendMsg(data.list, LM_SETTOPINDEX, MPFROMSHORT(row), nullptr);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // The dialog's window stays the active one; the list takes the keys and the mouse while it shows.
  WinFocusChange(HWND_DESKTOP, data.list, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
  WinSetCapture(HWND_DESKTOP, data.list);
}

void HideList(HWND hwnd, ComboBoxData& data) {
  if (!data.showing) return;
  data.showing = false;
  data.choosing = false;
  if (WinQueryCapture(HWND_DESKTOP) == data.list) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinShowWindow(data.list, FALSE);
  if (WinQueryFocus(HWND_DESKTOP) == data.list) WinFocusChange(HWND_DESKTOP, hwnd, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

bool IsToggleKey(USHORT fs, USHORT vk) {
  return (fs & KC_VIRTUALKEY) && ((vk == VK_DOWN && (fs & KC_ALT)) || (vk == VK_F4 && !(fs & KC_ALT)));
}

// ---- The dropped list, under the combo box's subclass -------------------------------------

// The row of the list under a point of the list, or -1.
LONG ListRowAt(HWND list, LONG x, LONG y) {
  ListBoxData* data = ListBoxDataOf(list);
  const RECTL rows = ListRowsRect(list, *data);
  if (x < rows.xLeft || x >= rows.xRight || y < rows.yBottom || y >= rows.yTop) return -1;
  const LONG row = data->top + (rows.yTop - 1 - y) / ListItemHeight(list, *data);
  return row < static_cast<LONG>(data->items.size()) ? row : -1;
}

bool Inside(HWND hwnd, LONG x, LONG y) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT EXPENTRY DroppedListProc(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND combo = WinQueryWindow(list, QW_OWNER);
  ComboBoxData* data = DataOf(combo);
  if (!data) return nullptr;
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!Inside(list, x, y)) {
        HideList(combo, *data);
        return MRFROMLONG(TRUE);
      }
      const LONG row = ListRowAt(list, x, y);
      if (row >= 0) {
        data->choosing = true;
        data->listProc(list, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
      }
      return MRFROMLONG(TRUE);  // a click on the list's scroll bar area leaves it showing
    }
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      if (!Inside(list, x, y)) HideList(combo, *data);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (data->choosing) HideList(combo, *data);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      return WinDefWindowProc(list, msg, mp1, mp2);
    case WM_CHAR: {
      const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
      if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
      if (IsToggleKey(fs, vk) || ((fs & KC_VIRTUALKEY) && vk == VK_ESC)) {
        HideList(combo, *data);
        return MRFROMLONG(TRUE);
      }
      if ((fs & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
        HideList(combo, *data);
        Notify(combo, CBN_ENTER);
        return MRFROMLONG(TRUE);
      }
      // Other keys the list uses move its selection; it keeps the others to itself.
      data->listProc(list, msg, mp1, mp2);
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:  // the focus went elsewhere: the list goes too
      if (!SHORT1FROMMP(mp2)) HideList(combo, *data);
      return data->listProc(list, msg, mp1, mp2);
    default:
      return data->listProc(list, msg, mp1, mp2);
  }
}

// ---- The combo box ------------------------------------------------------------------------

MRESULT Create(HWND hwnd) {
  auto data = std::make_unique<ComboBoxData>();
  // The list's parent is the desktop so that it can drop down past the
  // dialog's edge; it stays hidden until it drops down.
  data->list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP,
                               WinQueryWindowUShort(hwnd, QWS_ID), nullptr, nullptr);
  if (!data->list) return MRFROMLONG(TRUE);
  data->listProc = WinSubclassWindow(data->list, DroppedListProc);
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  data->cyGiven = swp.cy;
  KeepWindowRecord(hwnd, kDataIndex, std::move(data));
  const LONG cyField = FieldHeightWithin(hwnd, swp.cy);
  WinSetWindowPos(hwnd, NULLHANDLE, swp.x, swp.y + swp.cy - cyField, swp.cx, cyField,
                  SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
  return nullptr;
}

// A size given from outside is the field's and the list's together: the
// window takes the field's height, its top where the given size puts it.
void AdjustPos(HWND hwnd, ComboBoxData& data, SWP& swp) {
  if (!(swp.fl & SWP_SIZE)) return;
  SWP now;
  WinQueryWindowPos(hwnd, &now);
  const LONG top = ((swp.fl & SWP_MOVE) ? swp.y : now.y) + swp.cy;
  data.cyGiven = swp.cy;
  swp.cy = FieldHeightWithin(hwnd, swp.cy);
  swp.y = top - swp.cy;
  if (!(swp.fl & SWP_MOVE)) swp.x = now.x;
  swp.fl |= SWP_MOVE;
}

void Destroy(HWND hwnd) {
  const std::unique_ptr<ComboBoxData> data = TakeWindowRecord<ComboBoxData>(hwnd, kDataIndex);
  if (!data) return;
  if (WinQueryCapture(HWND_DESKTOP) == data->list) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinSubclassWindow(data->list, data->listProc);
  WinDestroyWindow(data->list);
}

MRESULT Char(HWND hwnd, ComboBoxData& data, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (fs & KC_KEYUP) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (IsToggleKey(fs, vk)) {
    ShowList(hwnd, data);
    return MRFROMLONG(TRUE);
  }
  if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT)) {
    switch (vk) {
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END:
      case VK_PAGEUP:
      case VK_PAGEDOWN:
        // Closed, the list moves its selection as it would showing; none yet: Down takes the first row.
        if (vk == VK_DOWN &&
            SHORT(SHORT1FROMMR(WinSendMsg(data.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))) < 0)
          WinSendMsg(data.list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        else
          data.listProc(data.list, WM_CHAR, mp1, mp2);
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);  // Enter, Escape and Tab go on to the dialog
}

// The field follows the list's selection and its text; the owner hears when it shows another text.
void FollowSelection(HWND hwnd, ComboBoxData& data) {
  std::string now = SelectionText(data);
  if (now == data.shown) return;
  data.shown = std::move(now);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, CBN_EFFECTCHANGE);
}

MRESULT Message(HWND hwnd, ComboBoxData& data, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_INSERTMULTITEMS) {
    const MRESULT result = WinSendMsg(data.list, msg, mp1, mp2);
    FollowSelection(hwnd, data);  // deleting or rewriting rows changes no selection the list tells of
    return result;
  }
  switch (msg) {
    case WM_CONTROL:  // from the list
      if (HWNDFROMMP(mp2) != data.list) return nullptr;
      if (SHORT2FROMMP(mp1) == LN_SELECT) {
        WinInvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_LBSELECT);
        FollowSelection(hwnd, data);
      } else if (SHORT2FROMMP(mp1) == LN_ENTER && !data.showing) {
        Notify(hwnd, CBN_ENTER);
      }
      return nullptr;
    case CBM_SHOWLIST:
      if (SHORT1FROMMP(mp1)) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        ShowList(hwnd, data);
      } else {
        HideList(hwnd, data);
      }
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(data.showing);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
      WinSetFocus(HWND_DESKTOP, hwnd);
      ShowList(hwnd, data);
      return MRFROMLONG(TRUE);
    }
    case WM_ADJUSTWINDOWPOS:
      AdjustPos(hwnd, data, *static_cast<PSWP>(PVOIDFROMMP(mp1)));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return Char(hwnd, data, mp1, mp2);
    case WM_SETFOCUS:
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PAINT:
      PaintComboBox(hwnd, data);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

LONG FieldHeightWithin(HWND hwnd, LONG cy) {
  const HPS hps = WinGetPS(hwnd);
  POINTL box[TXTBOX_COUNT];
  LONG height = 0;
  if (GpiQueryTextBox(hps, 1, const_cast<PCH>("M"), TXTBOX_COUNT, box))
    height = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
  WinReleasePS(hps);
  return std::min(std::max<LONG>(height, 8) + 8, cy);
}

LONG ComboFieldHeight(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return FieldHeightWithin(hwnd, r.yTop - r.yBottom);
}

RECTL ComboFieldRect(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return RECTL{r.xLeft, r.yTop - ComboFieldHeight(hwnd), r.xRight, r.yTop};
}

RECTL ComboButtonRect(HWND hwnd) {
  const RECTL field = ComboFieldRect(hwnd);
  const LONG side = std::min(field.yTop - field.yBottom, field.xRight - field.xLeft);
  return RECTL{field.xRight - side, field.yBottom, field.xRight, field.yTop};
}

MRESULT EXPENTRY ComboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd);
  if (msg == WM_DESTROY) {
    Destroy(hwnd);
    return nullptr;
  }
  ComboBoxData* data = DataOf(hwnd);
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, *data, msg, mp1, mp2);
}

}  // namespace pm
