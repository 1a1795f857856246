// WinTrackRect: the modal loop in which the user moves or sizes a
// rectangle (a frame's, by its title bar or its border) with the mouse or
// the keyboard. The rectangle follows the pointer's moves from where the
// message that began the tracking was; the minimum and maximum sizes and, with
// TF_ALLINBOUNDARY, the boundary hold it. Messages for other windows are
// dispatched meanwhile.
#include <algorithm>

#include "pm.h"

namespace pm {
namespace {

LONG Width(const RECTL& r) { return r.xRight - r.xLeft; }
LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

// The start rectangle with its tracked edges moved by dx, dy, held to the
// track info's sizes and boundary.
RECTL Tracked(const TRACKINFO& ti, const RECTL& start, ULONG edges, LONG dx, LONG dy) {
  RECTL r = start;
  if (edges & TF_LEFT) r.xLeft += dx;
  if (edges & TF_RIGHT) r.xRight += dx;
  if (edges & TF_BOTTOM) r.yBottom += dy;
  if (edges & TF_TOP) r.yTop += dy;
  const bool moving = (edges & TF_MOVE) == TF_MOVE;
  if (!moving) {
    const LONG cx = std::clamp(Width(r), ti.ptlMinTrackSize.x, std::max(ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x));
    const LONG cy = std::clamp(Height(r), ti.ptlMinTrackSize.y, std::max(ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y));
    if (edges & TF_LEFT) r.xLeft = r.xRight - cx; else r.xRight = r.xLeft + cx;
    if (edges & TF_BOTTOM) r.yBottom = r.yTop - cy; else r.yTop = r.yBottom + cy;
  }
  if (ti.fs & TF_ALLINBOUNDARY) {
    const RECTL& b = ti.rclBoundary;
    if (moving) {
      const LONG x = std::clamp(r.xLeft, b.xLeft, std::max(b.xLeft, b.xRight - Width(r)));
      const LONG y = std::clamp(r.yBottom, b.yBottom, std::max(b.yBottom, b.yTop - Height(r)));
      r = RECTL{x, y, x + Width(r), y + Height(r)};
    } else {
      r.xLeft = std::max(r.xLeft, b.xLeft);
      r.yBottom = std::max(r.yBottom, b.yBottom);
      r.xRight = std::min(r.xRight, b.xRight);
      r.yTop = std::min(r.yTop, b.yTop);
    }
  }
  return r;
}

bool IsMouse(ULONG msg) { return msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK; }

// Keyboard tracking: the arrows move the tracked edges by the keyboard
// steps; when sizing began without an edge, the first arrow chooses it.
void ArrowKey(USHORT vk, ULONG& edges, const TRACKINFO& ti, LONG& dx, LONG& dy) {
  if (edges == 0) {
    edges = vk == VK_LEFT ? TF_LEFT : vk == VK_RIGHT ? TF_RIGHT : vk == VK_UP ? TF_TOP : TF_BOTTOM;
    return;
  }
  if (vk == VK_LEFT) dx -= ti.cxKeyboard;
  if (vk == VK_RIGHT) dx += ti.cxKeyboard;
  if (vk == VK_UP) dy += ti.cyKeyboard;
  if (vk == VK_DOWN) dy -= ti.cyKeyboard;
}

// The pointer is the tracking's until it ends, also outside the window:
// captured by the window tracked in, or, when that is the whole desktop (a
// frame moved or sized), by the active window, whose border or title bar the
// user holds. Released on every way out.
class TrackCapture {
 public:
  explicit TrackCapture(HWND hwnd) : previous_(WinQueryCapture(HWND_DESKTOP)) {
    const bool desktop = hwnd == HWND_DESKTOP || hwnd == kDesktopHwnd;
    WinSetCapture(HWND_DESKTOP, desktop ? WinQueryActiveWindow(HWND_DESKTOP) : hwnd);
  }
  ~TrackCapture() { WinSetCapture(HWND_DESKTOP, previous_); }
  TrackCapture(const TrackCapture&) = delete;
  TrackCapture& operator=(const TrackCapture&) = delete;

 private:
  HWND previous_;
};

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" BOOL APIENTRY WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti) {
  if (!pti || !WindowOf(hwnd)) return FALSE;
  const HAB hab = CurrentHab();
  if (!hab) return FALSE;
  const bool keyboard = pti->fs & TF_SETPOINTERPOS;
  ULONG edges = pti->fs & TF_MOVE;
  const RECTL start = pti->rclTrack;
  POINTL origin{0, 0};
  WinQueryMsgPos(hab, &origin);  // where the press that began it was
  LONG dx = 0, dy = 0;
  TrackCapture capture(hwnd);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (qmsg.msg == WM_CHAR) {
      const USHORT fs = SHORT1FROMMP(qmsg.mp1), vk = SHORT2FROMMP(qmsg.mp2);
      if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) continue;
      if (vk == VK_ESC) return FALSE;
      if (vk == VK_ENTER || vk == VK_NEWLINE) break;
      if (keyboard && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) {
        ArrowKey(vk, edges, *pti, dx, dy);
        pti->rclTrack = Tracked(*pti, start, edges, dx, dy);
      }
      continue;
    }
    if (IsMouse(qmsg.msg)) {
      if (!keyboard) {
        dx = qmsg.ptl.x - origin.x;
        dy = qmsg.ptl.y - origin.y;
        pti->rclTrack = Tracked(*pti, start, edges, dx, dy);
      }
      if (qmsg.msg == WM_BUTTON1UP || (keyboard && qmsg.msg == WM_BUTTON1DOWN)) break;
      continue;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  if (qmsg.msg == WM_QUIT) {
    // WM_QUIT ends the tracking and stays for the application's own loop.
    WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
    return FALSE;
  }
  return TRUE;
}
