// The scroll bar control, class "#8": a range, a position in it and a thumb
// that shows how much of the whole the owner shows. The bar never scrolls
// anything itself: its arrows, the page areas beside the thumb and the
// dragged thumb tell the owner (WM_VSCROLL or WM_HSCROLL with SB_* commands,
// SB_ENDSCROLL when the button is released), and the owner sets the new
// position. Held on an arrow or a page area, the command repeats at the
// system's scroll rates. The mouse wheel over the bar scrolls its owner by
// lines.
#include <algorithm>
#include <memory>
#include <utility>

#include "scrollbar.h"
#include "windowrecord.h"

namespace pm {
namespace {

constexpr LONG kDataIndex = 4;  // QWL_USER stays the application's
constexpr ULONG kRepeatTimer = 1;

bool IsVertical(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_VERT; }

void Notify(HWND hwnd, USHORT command, SHORT pos) {
  Send(WinQueryWindow(hwnd, QW_OWNER), IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
       MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(pos, command));
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

MRESULT SetPos(HWND hwnd, ScrollBarData& data, SHORT pos) {
  const SHORT clamped = std::clamp(pos, data.first, std::max(data.first, data.last));
  if (clamped != data.pos) {
    data.pos = clamped;
    Redraw(hwnd);
  }
  return MRFROMLONG(TRUE);
}

MRESULT SetScrollBar(HWND hwnd, ScrollBarData& data, SHORT pos, SHORT first, SHORT last) {
  data.first = first;
  data.last = last;
  data.pos = std::clamp(pos, first, std::max(first, last));
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

// Along the bar, from its start.
LONG Along(const ScrollBarLayout& layout, MPARAM mp1) {
  const SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return layout.vertical ? layout.length - 1 - y : x;
}

int PartAt(const ScrollBarLayout& layout, LONG t) {
  if (t < layout.arrow) return kArrowStart;
  if (t >= layout.length - layout.arrow) return kArrowEnd;
  if (!layout.thumb) return kNoPart;
  if (t < layout.thumbAt) return kPageStart;
  if (t < layout.thumbAt + layout.thumb) return kThumb;
  return kPageEnd;
}

// The position a thumb whose start lies at t stands for.
SHORT PosForThumbAt(const ScrollBarLayout& layout, const ScrollBarData& data, LONG t) {
  const LONG room = layout.length - 2 * layout.arrow - layout.thumb;
  if (room <= 0) return data.first;
  const LONG offset = std::clamp(t - layout.arrow, 0, room);
  return static_cast<SHORT>(data.first + (offset * (data.last - data.first) + room / 2) / room);
}

USHORT CommandOf(int part) {
  switch (part) {
    case kArrowStart: return SB_LINEUP;
    case kArrowEnd: return SB_LINEDOWN;
    case kPageStart: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

// A press on the part still under the pointer repeats its command; a page
// command stops once the thumb has reached the pointer.
void Repeat(HWND hwnd, ScrollBarData& data) {
  POINTL at{0, 0};
  WinQueryMsgPos(WinQueryAnchorBlock(hwnd), &at);
  WinMapWindowPoints(HWND_DESKTOP, hwnd, &at, 1);
  const ScrollBarLayout layout = LayOutScrollBar(hwnd, data);
  if (PartAt(layout, Along(layout, MPFROM2SHORT(at.x, at.y))) == data.pressed)
    Notify(hwnd, CommandOf(data.pressed), data.pos);
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer,
                WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
}

MRESULT ButtonDown(HWND hwnd, ScrollBarData& data, MPARAM mp1) {
  if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
  const ScrollBarLayout layout = LayOutScrollBar(hwnd, data);
  const LONG t = Along(layout, mp1);
  data.pressed = PartAt(layout, t);
  if (data.pressed == kNoPart) return MRFROMLONG(TRUE);
  WinSetCapture(HWND_DESKTOP, hwnd);
  if (data.pressed == kThumb) {
    data.grab = t - layout.thumbAt;
  } else {
    Notify(hwnd, CommandOf(data.pressed), data.pos);
    WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer,
                  WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  }
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, ScrollBarData& data, MPARAM mp1, MPARAM mp2) {
  if (data.pressed != kThumb) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
  const ScrollBarLayout layout = LayOutScrollBar(hwnd, data);
  const SHORT pos = PosForThumbAt(layout, data, Along(layout, mp1) - data.grab);
  if (pos != data.pos) {
    data.pos = pos;
    Redraw(hwnd);
    Notify(hwnd, SB_SLIDERTRACK, pos);
  }
  return MRFROMLONG(TRUE);
}

MRESULT ButtonUp(HWND hwnd, ScrollBarData& data) {
  const int pressed = std::exchange(data.pressed, kNoPart);
  if (pressed == kNoPart) return MRFROMLONG(TRUE);
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (pressed == kThumb) Notify(hwnd, SB_SLIDERPOSITION, data.pos);
  Notify(hwnd, SB_ENDSCROLL, data.pos);
  Redraw(hwnd);
  return MRFROMLONG(TRUE);
}

}  // namespace

ScrollBarData* ScrollBarDataOf(HWND hwnd) { return WindowRecord<ScrollBarData>(hwnd, kDataIndex); }

ScrollBarLayout LayOutScrollBar(HWND hwnd, const ScrollBarData& data) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  ScrollBarLayout layout{};
  layout.vertical = IsVertical(hwnd);
  layout.length = layout.vertical ? r.yTop : r.xRight;
  layout.breadth = layout.vertical ? r.xRight : r.yTop;
  layout.arrow = std::min(WinQuerySysValue(HWND_DESKTOP, layout.vertical ? SV_CYVSCROLLARROW : SV_CXHSCROLLARROW),
                          layout.length / 2);
  const LONG track = layout.length - 2 * layout.arrow;
  const LONG minThumb = WinQuerySysValue(HWND_DESKTOP, layout.vertical ? SV_CYVSLIDER : SV_CXHSLIDER) / 2;
  if (data.last <= data.first || track < minThumb) return layout;
  LONG thumb = 2 * minThumb;
  if (data.total && data.visible < data.total) thumb = track * data.visible / data.total;
  layout.thumb = std::clamp(thumb, minThumb, track);
  layout.thumbAt = layout.arrow + (track - layout.thumb) * (data.pos - data.first) / (data.last - data.first);
  return layout;
}

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ScrollBarData* data = ScrollBarDataOf(hwnd);
  switch (msg) {
    case WM_CREATE:
      KeepWindowRecord(hwnd, kDataIndex, std::make_unique<ScrollBarData>());
      return nullptr;
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
      FreeWindowRecord<ScrollBarData>(hwnd, kDataIndex);
      return nullptr;
  }
  if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case SBM_SETSCROLLBAR:
      return SetScrollBar(hwnd, *data, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                          static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
    case SBM_SETPOS:
      return SetPos(hwnd, *data, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    case SBM_QUERYPOS:
      return MRFROMSHORT(data->pos);
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(data->first, data->last);
    case SBM_SETTHUMBSIZE:
      data->visible = SHORT1FROMMP(mp1);
      data->total = SHORT2FROMMP(mp1);
      Redraw(hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, *data, mp1);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, *data, mp1, mp2);
    case WM_BUTTON1UP:
      return ButtonUp(hwnd, *data);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRepeatTimer) break;
      if (data->pressed == kNoPart || data->pressed == kThumb)
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
      else
        Repeat(hwnd, *data);
      return nullptr;
    case WM_VSCROLL:  // the wheel turned over the bar: a line for its owner
      if (WinIsWindowEnabled(hwnd) && data->last > data->first) {
        Notify(hwnd, SHORT2FROMMP(mp2), data->pos);
        Notify(hwnd, SB_ENDSCROLL, data->pos);
      }
      return nullptr;
    case WM_PAINT:
      PaintScrollBar(hwnd, *data);
      return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
