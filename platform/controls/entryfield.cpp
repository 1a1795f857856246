// The entry field, class "#6": one line of text that the user edits. Keys:
// arrows (with Ctrl by word), Home and End move the cursor, with Shift they
// extend the selection; Backspace and Delete remove, Insert switches between
// insert and overwrite; Shift+Delete cuts, Ctrl+Insert copies and
// Shift+Insert pastes, through the clipboard (CF_TEXT). Mouse button 1 puts
// the cursor and drags a selection; a double click selects a word. Typing
// and pasting stop at the text limit (EM_SETTEXTLIMIT, 32 at first) and,
// without ES_AUTOSCROLL, where the field is full; a text set by the program
// is kept whole (the view then follows the cursor in any field). Every
// change of the text sends EN_CHANGE to the owner, the focus coming and
// going EN_SETFOCUS and EN_KILLFOCUS.
#include "entryfield.h"
#include "windowrecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace pm {
namespace {

// Window words: QWL_USER (0) stays the application's; the data behind 4.
constexpr LONG kDataIndex = 4;

EntryFieldData* DataOf(HWND hwnd) { return WindowRecord<EntryFieldData>(hwnd, kDataIndex); }

bool ReadOnly(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY; }

void Notify(HWND hwnd, USHORT code) {
  Send(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
       MPFROMHWND(hwnd));
}

LONG Length(const EntryFieldData& data) { return static_cast<LONG>(data.text.size()); }
LONG SelFirst(const EntryFieldData& data) { return std::min(data.anchor, data.cursor); }
LONG SelEnd(const EntryFieldData& data) { return std::max(data.anchor, data.cursor); }

// Keeps the cursor in view: the first character in view follows it, and
// when the cursor went beyond the right edge as many characters before it
// as fit are shown.
void ScrollToCursor(HWND hwnd, EntryFieldData& data) {
  const RECTL area = EntryTextArea(hwnd);
  const LONG width = area.xRight - area.xLeft;
  const std::string_view text(data.text);
  data.firstChar = std::min(data.firstChar, data.cursor);
  const TextMeasure measure(hwnd);
  if (measure.Width(text.substr(data.firstChar, data.cursor - data.firstChar)) < width) return;
  LONG used = 0, first = data.cursor;
  while (first > 0) {
    const LONG next = measure.Width(text.substr(first - 1, 1));
    if (used + next >= width) break;
    used += next;
    --first;
  }
  data.firstChar = first;
}

void Refresh(HWND hwnd, EntryFieldData& data) {
  ScrollToCursor(hwnd, data);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void MoveCursor(HWND hwnd, EntryFieldData& data, LONG to, bool extend) {
  data.cursor = std::clamp<LONG>(to, 0, Length(data));
  if (!extend) data.anchor = data.cursor;
  Refresh(hwnd, data);
}

void Changed(HWND hwnd, EntryFieldData& data) {
  data.changed = true;
  Refresh(hwnd, data);
  Notify(hwnd, EN_CHANGE);
}

// How much of the text fits between the rest of the field's text into the
// field's width: a field without ES_AUTOSCROLL never scrolls, so it takes
// no more than it shows.
size_t FittingPart(HWND hwnd, const EntryFieldData& data, std::string_view text) {
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_AUTOSCROLL) return text.size();
  const RECTL area = EntryTextArea(hwnd);
  const std::string_view all(data.text);
  const std::string rest = std::string(all.substr(0, SelFirst(data))) + std::string(all.substr(SelEnd(data)));
  const TextMeasure measure(hwnd);
  size_t n = text.size();
  while (n > 0 && measure.Width(rest + std::string(text.substr(0, n))) > area.xRight - area.xLeft) --n;
  return n;
}

// Replaces the selection by the text, as much of it as the limit (and the
// width of a field that does not scroll) leaves room for; false when
// nothing changed.
bool ReplaceSelection(HWND hwnd, EntryFieldData& data, std::string_view text) {
  const LONG first = SelFirst(data), end = SelEnd(data);
  const LONG kept = Length(data) - (end - first);
  const LONG room = std::max<LONG>(0, static_cast<LONG>(data.limit) - kept);
  text = text.substr(0, std::min<size_t>(text.size(), room));
  text = text.substr(0, FittingPart(hwnd, data, text));
  if (first == end && text.empty()) return false;
  data.text.replace(first, end - first, text);
  data.cursor = data.anchor = first + static_cast<LONG>(text.size());
  Changed(hwnd, data);
  return true;
}

bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

LONG WordRight(const EntryFieldData& data) {
  LONG i = data.cursor;
  while (i < Length(data) && IsWordChar(data.text[i])) ++i;
  while (i < Length(data) && !IsWordChar(data.text[i])) ++i;
  return i;
}

LONG WordLeft(const EntryFieldData& data) {
  LONG i = data.cursor;
  while (i > 0 && !IsWordChar(data.text[i - 1])) --i;
  while (i > 0 && IsWordChar(data.text[i - 1])) --i;
  return i;
}

// The clipboard opened by the thread for the guard's life.
class OpenClipboard {
 public:
  explicit OpenClipboard(HWND hwnd) : hab_(WinQueryAnchorBlock(hwnd)), open_(WinOpenClipbrd(hab_)) {}
  ~OpenClipboard() {
    if (open_) WinCloseClipbrd(hab_);
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  explicit operator bool() const { return open_; }
  HAB hab() const { return hab_; }

 private:
  HAB hab_;
  BOOL open_;
};

bool Copy(HWND hwnd, EntryFieldData& data) {
  if (SelFirst(data) == SelEnd(data)) return false;
  OpenClipboard clipboard(hwnd);
  if (!clipboard) return false;
  const std::string selected = data.text.substr(SelFirst(data), SelEnd(data) - SelFirst(data));
  const ULONG handle = PmAllocClipbrdText(selected.c_str());
  WinEmptyClipbrd(clipboard.hab());
  if (WinSetClipbrdData(clipboard.hab(), handle, CF_TEXT, CFI_POINTER)) return true;
  PmFreeClipbrdText(handle);
  return false;
}

bool Paste(HWND hwnd, EntryFieldData& data) {
  if (ReadOnly(hwnd)) return false;
  std::string text;
  {
    OpenClipboard clipboard(hwnd);
    if (!clipboard) return false;
    const ULONG handle = WinQueryClipbrdData(clipboard.hab(), CF_TEXT);
    PCSZ pasted = handle ? PmQueryClipbrdText(handle) : nullptr;
    if (!pasted) return false;
    text = pasted;
  }
  return ReplaceSelection(hwnd, data, text);
}

bool Clear(HWND hwnd, EntryFieldData& data) { return !ReadOnly(hwnd) && ReplaceSelection(hwnd, data, ""); }

// Backspace and Delete: the selection, else the character before or after
// the cursor.
void Remove(HWND hwnd, EntryFieldData& data, bool before) {
  if (ReadOnly(hwnd)) return;
  if (SelFirst(data) == SelEnd(data)) {
    if (before ? data.cursor == 0 : data.cursor == Length(data)) return;
    data.anchor = data.cursor + (before ? -1 : 1);
  }
  ReplaceSelection(hwnd, data, "");
}

void Type(HWND hwnd, EntryFieldData& data, char ch) {
  if (ReadOnly(hwnd)) return;
  if (!data.insert && SelFirst(data) == SelEnd(data) && data.cursor < Length(data)) data.anchor = data.cursor + 1;
  ReplaceSelection(hwnd, data, std::string_view(&ch, 1));
}

void ToggleInsert(HWND hwnd, EntryFieldData& data) {
  data.insert = !data.insert;
  WinInvalidateRect(hwnd, nullptr, FALSE);  // the cursor's shape
}

// The keys that edit or move; false for the ones the owner gets.
bool EditingKey(HWND hwnd, EntryFieldData& data, USHORT fs, USHORT vk) {
  const bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
  switch (vk) {
    case VK_LEFT:
      MoveCursor(hwnd, data, ctrl ? WordLeft(data) : data.cursor - 1, shift);
      return true;
    case VK_RIGHT:
      MoveCursor(hwnd, data, ctrl ? WordRight(data) : data.cursor + 1, shift);
      return true;
    case VK_HOME:
      MoveCursor(hwnd, data, 0, shift);
      return true;
    case VK_END:
      MoveCursor(hwnd, data, Length(data), shift);
      return true;
    case VK_BACKSPACE:
      Remove(hwnd, data, true);
      return true;
    case VK_DELETE:
      if (shift) {
        if (!ReadOnly(hwnd) && Copy(hwnd, data)) Clear(hwnd, data);
      } else {
        Remove(hwnd, data, false);
      }
      return true;
    case VK_INSERT:
      if (shift)
        Paste(hwnd, data);
      else if (ctrl)
        Copy(hwnd, data);
      else
        ToggleInsert(hwnd, data);
      return true;
    default:
      return false;
  }
}

MRESULT Char(HWND hwnd, EntryFieldData& data, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if ((fs & KC_KEYUP) || !WinIsWindowEnabled(hwnd)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT) && EditingKey(hwnd, data, fs, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
  const USHORT ch = SHORT1FROMMP(mp2);
  const bool control = (fs & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) != VK_SPACE;  // Tab, Enter, Escape, ...
  if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && !control && ch >= 0x20 && ch <= 0xFF) {
    Type(hwnd, data, static_cast<char>(ch));
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// The character boundary nearest to a point's x.
LONG IndexAt(HWND hwnd, const EntryFieldData& data, MPARAM mp1) {
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)) - EntryTextArea(hwnd).xLeft;
  const std::string_view text(data.text);
  const TextMeasure measure(hwnd);
  LONG previous = 0;
  for (LONG i = data.firstChar + 1; i <= Length(data); ++i) {
    const LONG width = previous + measure.Width(text.substr(i - 1, 1));
    if (x < (previous + width) / 2) return i - 1;
    previous = width;
  }
  return x < 0 ? data.firstChar : Length(data);
}

MRESULT ButtonDown(HWND hwnd, EntryFieldData& data, MPARAM mp1, MPARAM mp2) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the frame
  WinSetFocus(HWND_DESKTOP, hwnd);
  WinSetCapture(HWND_DESKTOP, hwnd);
  data.dragging = true;
  MoveCursor(hwnd, data, IndexAt(hwnd, data, mp1), SHORT2FROMMP(mp2) & KC_SHIFT);
  return MRFROMLONG(TRUE);
}

MRESULT DoubleClick(HWND hwnd, EntryFieldData& data, MPARAM mp1) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  data.cursor = IndexAt(hwnd, data, mp1);
  const LONG start = WordLeft(data);
  LONG end = start;
  while (end < Length(data) && IsWordChar(data.text[end])) ++end;
  data.anchor = start;
  MoveCursor(hwnd, data, end, true);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, EntryFieldData& data, MPARAM mp1) {
  if (data.dragging) MoveCursor(hwnd, data, IndexAt(hwnd, data, mp1), true);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd, EntryFieldData& data) {
  data.dragging = false;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return MRFROMLONG(TRUE);
}

MRESULT QueryParams(EntryFieldData& data, WNDPARAMS* params) {
  if (!params) return MRFROMLONG(FALSE);
  if ((params->fsStatus & WPM_TEXT) && params->pszText && params->cchText > 0) {
    const size_t n = std::min<size_t>(params->cchText - 1, data.text.size());
    std::memcpy(params->pszText, data.text.data(), n);
    params->pszText[n] = '\0';
    data.changed = false;
  }
  if (params->fsStatus & WPM_CCHTEXT) params->cchText = static_cast<ULONG>(data.text.size());
  return MRFROMLONG(TRUE);
}

MRESULT SetParams(HWND hwnd, EntryFieldData& data, const WNDPARAMS* params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    data.text.assign(params->pszText ? params->pszText : "", params->pszText ? params->cchText : 0);
    data.anchor = data.cursor = data.firstChar = 0;
    Changed(hwnd, data);
  }
  return MRFROMLONG(TRUE);
}

MRESULT SetSel(HWND hwnd, EntryFieldData& data, MPARAM mp1) {
  data.anchor = std::min<LONG>(SHORT1FROMMP(mp1), Length(data));
  data.cursor = std::min<LONG>(SHORT2FROMMP(mp1), Length(data));
  Refresh(hwnd, data);
  return MRFROMLONG(TRUE);
}

MRESULT EntryMessage(HWND hwnd, EntryFieldData& data, ULONG msg, MPARAM mp1) {
  switch (msg) {
    case EM_QUERYCHANGED:
      return MRFROMLONG(std::exchange(data.changed, false));
    case EM_QUERYSEL:
      return MRFROM2SHORT(SelFirst(data), SelEnd(data));
    case EM_SETSEL:
      return SetSel(hwnd, data, mp1);
    case EM_SETTEXTLIMIT:
      data.limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    case EM_CUT:
      return MRFROMLONG(!ReadOnly(hwnd) && Copy(hwnd, data) && Clear(hwnd, data));
    case EM_COPY:
      return MRFROMLONG(Copy(hwnd, data));
    case EM_CLEAR:
      return MRFROMLONG(Clear(hwnd, data));
    case EM_PASTE:
      return MRFROMLONG(Paste(hwnd, data));
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(data.firstChar);
    case EM_QUERYREADONLY:
      return MRFROMLONG(ReadOnly(hwnd));
    case EM_SETREADONLY: {
      const bool was = ReadOnly(hwnd);
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      return MRFROMLONG(was);
    }
    case EM_SETINSERTMODE: {
      const bool was = data.insert;
      data.insert = SHORT1FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(was);
    }
    default:
      return nullptr;
  }
}

MRESULT Create(HWND hwnd, const CREATESTRUCT* cs) {
  auto data = std::make_unique<EntryFieldData>();
  if (cs && cs->pszText) data->text = cs->pszText;
  KeepWindowRecord(hwnd, kDataIndex, std::move(data));
  return MRFROMLONG(FALSE);
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
  EntryFieldData* data = DataOf(hwnd);
  if (msg == WM_DESTROY) {
    FreeWindowRecord<EntryFieldData>(hwnd, kDataIndex);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_QUERYWINDOWPARAMS:
      return QueryParams(*data, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_SETWINDOWPARAMS:
      return SetParams(hwnd, *data, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_PAINT:
      PaintEntryField(hwnd, *data);
      return nullptr;
    case WM_CHAR:
      return Char(hwnd, *data, mp1, mp2);
    case WM_BUTTON1DOWN:
      return ButtonDown(hwnd, *data, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      return DoubleClick(hwnd, *data, mp1);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd, *data);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, *data, mp1);
    case WM_SETFOCUS:
      WinInvalidateRect(hwnd, nullptr, FALSE);  // the cursor comes or goes
      Notify(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
      return nullptr;
    case WM_SIZE:
      ScrollToCursor(hwnd, *data);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    default:
      if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) return EntryMessage(hwnd, *data, msg, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
