// Window positions, sizes, z-order and visibility, and the geometry queries.
#include <algorithm>

#include "paint.h"
#include "pm.h"
#include "shared.h"

namespace pm {
namespace {

// Applies changes of place, size, z-order and visibility to windows, and answers questions about
// their geometry. Both setting calls end in SetOnePos, which plans a minimise, maximise or
// restore, lets the window adjust the SWP, commits the plan, changes the window, and then reports
// and repaints. Sent messages can destroy the window, so it is looked up again by handle after
// them. A parent's children are listed front to back, which both Reorder and the hit test rely on.
void Reorder(Window* window, HWND behind) {
  Window* parent = WindowOf(window->parent);
  if (!parent) return;
  auto& kids = parent->children;
  std::erase(kids, window->hwnd);
  if (parent->hwnd == kDesktopHwnd) window->behind = behind == HWND_BOTTOM;
  if (behind == HWND_BOTTOM) {
    kids.push_back(window->hwnd);
    return;
  }
  auto it = std::find(kids.begin(), kids.end(), behind);
  kids.insert(behind == HWND_TOP || it == kids.end() ? kids.begin() : it + 1, window->hwnd);
}

// What a minimise, maximise or restore makes of the SWP (the place to go to)
// and of the window's style; the window changes only when it is committed,
// after WM_ADJUSTWINDOWPOS has seen the window as it was.
struct MinMaxPlan {
  ULONG awp = 0;
  ULONG style = 0;     // WS_MINIMIZED or WS_MAXIMIZED to come, with awp set
  bool saveRestore = false;
};

// Rewrites the SWP but leaves the window alone. The awp of the result stays 0 when the call
// changes no minimised or maximised state.
MinMaxPlan PlanMinMax(const Window* window, SWP& swp) {
  MinMaxPlan plan;
  const bool normal = !(window->style & (WS_MINIMIZED | WS_MAXIMIZED));
  if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE)) {
    // Saved from the normal state only, so going from maximised to minimised keeps the rectangle
    // of the normal window.
    plan.saveRestore = normal;
    if (swp.fl & SWP_MAXIMIZE) {
      Window* parent = WindowOf(window->parent);
      swp.x = swp.y = 0;
      swp.cx = parent ? parent->cx : ScreenWidth();
      swp.cy = parent ? parent->cy : ScreenHeight();
      swp.fl |= SWP_MOVE | SWP_SIZE;
      // Maximise wins when both flags are set.
      plan = MinMaxPlan{AWP_MAXIMIZED, WS_MAXIMIZED, plan.saveRestore};
    } else {
      plan = MinMaxPlan{AWP_MINIMIZED, WS_MINIMIZED, plan.saveRestore};
    }
  } else if ((swp.fl & SWP_RESTORE) && !normal) {
    // Without a saved rectangle the window still leaves its state, at whatever place the caller's
    // SWP gives.
    if (window->restore.saved) {
      swp.x = window->restore.x;
      swp.y = window->restore.y;
      swp.cx = window->restore.cx;
      swp.cy = window->restore.cy;
      swp.fl |= SWP_MOVE | SWP_SIZE;
    }
    plan.awp = AWP_RESTORED;
  }
  return plan;
}

// Has to run before SetOnePos writes the new geometry, because the rectangle to restore is read
// from the window's current fields.
void CommitMinMax(Window* window, const MinMaxPlan& plan) {
  if (!plan.awp) return;
  if (plan.saveRestore) window->restore = {window->x, window->y, window->cx, window->cy, true};
  if (plan.awp == AWP_RESTORED) window->restore.saved = false;
  // A restore has plan.style 0, so both bits are just cleared.
  window->style = (window->style & ~(WS_MINIMIZED | WS_MAXIMIZED)) | plan.style;
}

// The changes a window is told of beforehand, with WM_ADJUSTWINDOWPOS.
constexpr ULONG kAdjustedChanges = SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_HIDE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

// The SWP is taken by value: what the plan and the window's answer to WM_ADJUSTWINDOWPOS change in
// it does not reach the caller's array.
BOOL SetOnePos(SWP swp) {
  Window* window = WindowOf(swp.hwnd);
  // The desktop and object windows have no parent and cannot be positioned.
  if (!window || !window->parent) return FALSE;
  HWND hwnd = window->hwnd;
  const MinMaxPlan plan = PlanMinMax(window, swp);
  const ULONG awp = plan.awp;
  if ((swp.fl & kAdjustedChanges) && !(swp.fl & SWP_NOADJUST)) {
    Send(hwnd, WM_ADJUSTWINDOWPOS, &swp, MPFROMLONG(awp));
    // The handler may have destroyed the window, which would leave the old pointer dangling.
    if (!(window = WindowOf(hwnd))) return FALSE;
  }
  CommitMinMax(window, plan);
  SWP old{};
  old.x = window->x;
  old.y = window->y;
  old.cx = window->cx;
  old.cy = window->cy;
  old.hwnd = hwnd;
  if (swp.fl & SWP_MOVE) {
    window->x = swp.x;
    window->y = swp.y;
  }
  if (swp.fl & SWP_SIZE) {
    // A negative size, from the caller or from the adjusting handler, becomes 0.
    window->cx = std::max<LONG>(swp.cx, 0);
    window->cy = std::max<LONG>(swp.cy, 0);
  }
  if (swp.fl & SWP_ZORDER) Reorder(window, swp.hwndInsertBehind);
  bool wasVisible = window->style & WS_VISIBLE;
  if (swp.fl & SWP_SHOW) window->style |= WS_VISIBLE;
  if (swp.fl & SWP_HIDE) window->style &= ~WS_VISIBLE;
  bool visible = window->style & WS_VISIBLE;
  // Sent on a real change only; showing a window that is already visible sends no WM_SHOW.
  if (visible != wasVisible) Send(hwnd, WM_SHOW, MPFROMSHORT(visible ? TRUE : FALSE));
  if (!WindowOf(hwnd)) return FALSE;

  // The new position comes first, the old one second. The first is filled from the window, since
  // the SWP's x, y, cx and cy mean nothing without SWP_MOVE or SWP_SIZE.
  SWP pair[2] = {swp, old};
  pair[0].x = window->x;
  pair[0].y = window->y;
  pair[0].cx = window->cx;
  pair[0].cy = window->cy;
  if (swp.fl & (SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))
    Send(hwnd, WM_WINDOWPOSCHANGED, pair, MPFROMLONG(awp));
  RepaintAfterPosChange(hwnd, old, swp.fl);
  if ((swp.fl & SWP_ACTIVATE) && WindowOf(hwnd)) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  return TRUE;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  // The fields of SWP run in nearly the reverse order of the parameters, with cy before cx and y
  // before x.
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  return WinSetMultWindowPos(CurrentHab(), &swp, 1);
}

// A failing entry does not stop the later ones; the result is FALSE if at least one failed.
BOOL APIENTRY WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
  if (!pswp && cswp) return FALSE;
  BOOL ok = TRUE;
  for (ULONG i = 0; i < cswp; ++i)
    if (!SetOnePos(pswp[i])) ok = FALSE;
  return ok;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* window = WindowOf(hwnd);
  if (!window || !pswp) return FALSE;
  HWND above = WinQueryWindow(window->hwnd, QW_PREV);
  *pswp = SWP{};
  pswp->fl = (window->style & WS_MINIMIZED ? SWP_MINIMIZE : 0) | (window->style & WS_MAXIMIZED ? SWP_MAXIMIZE : 0) |
             (window->style & WS_VISIBLE ? 0 : SWP_HIDE);
  pswp->x = window->x;
  pswp->y = window->y;
  pswp->cx = window->cx;
  pswp->cy = window->cy;
  // The sibling directly in front, or HWND_TOP for the frontmost, so the value can be passed back
  // as an insert-behind handle.
  pswp->hwndInsertBehind = above ? above : HWND_TOP;
  pswp->hwnd = window->hwnd;
  return TRUE;
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window* window = WindowOf(hwnd);
  if (!window || !prclDest) return FALSE;
  *prclDest = RECTL{0, 0, window->cx, window->cy};
  return TRUE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Window* from = WindowOf(hwndFrom);
  Window* to = WindowOf(hwndTo);
  if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
  // With origins (100,50) and (20,10), the point (5,5) becomes (85,45).
  POINTL a = ScreenOrigin(from), b = ScreenOrigin(to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

// The point is relative to hwnd. A point outside gives NULLHANDLE, and a point that hits no
// visible child gives the window itself.
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  Window* window = WindowOf(hwnd);
  if (!window || !pptl) return NULLHANDLE;
  POINTL p = *pptl;
  if (p.x < 0 || p.y < 0 || p.x >= window->cx || p.y >= window->cy) return NULLHANDLE;
  for (;;) {
    Window* hit = nullptr;
    // Front to back, so the first hit is the child on top.
    for (HWND child : window->children) {
      Window* c = WindowOf(child);
      if (c && (c->style & WS_VISIBLE) && p.x >= c->x && p.y >= c->y && p.x < c->x + c->cx && p.y < c->y + c->cy) {
        hit = c;
        break;
      }
    }
    if (!hit) return window->hwnd;
    // Makes the point relative to the child before its own children are searched.
    p.x -= hit->x;
    p.y -= hit->y;
    window = hit;
    // Without fChildren the search stops at the direct child.
    if (!fChildren) return window->hwnd;
  }
}

}  // extern "C"
