// Update regions and presentation spaces of windows: WinInvalidateRect,
// WinValidateRect, WinQueryUpdateRect, WinUpdateWindow (which shows what
// it painted on the screen at once), WinBeginPaint,
// WinEndPaint, WinGetPS, WinReleasePS, and the WM_PAINT that WinGetMsg
// makes when nothing else is waiting.
#include <cstring>
#include <map>
#include <string>

#include "../gpi/presspace.h"
#include "display.h"
#include "os2/gpi.h"
#include "paint.h"

namespace pm {
namespace {

// Update regions of the process's windows; only non-empty ones are kept.
struct Updates {
  std::mutex lock;
  std::map<HWND, gpi::Region> regions;
};

Updates& Pending() {
  static auto* updates = new Updates;  // lives until exit: windows of any thread paint
  return *updates;
}

bool IsTop(const Window* window) { return window->parent == kDesktopHwnd || window->parent == kObjectHwnd; }

void AddUpdate(HWND hwnd, const cairo_region_t* area) {
  if (gpi::Cairo().region_is_empty(area)) return;
  Updates& u = Pending();
  std::lock_guard guard(u.lock);
  gpi::Region& region = u.regions[hwnd];
  if (!region) region = gpi::EmptyRegion();
  gpi::Cairo().region_union(region.get(), area);
}

void RemoveUpdate(HWND hwnd, const cairo_region_t* area) {
  Updates& u = Pending();
  std::lock_guard guard(u.lock);
  auto it = u.regions.find(hwnd);
  if (it == u.regions.end()) return;
  if (area) gpi::Cairo().region_subtract(it->second.get(), area);
  if (!area || gpi::Cairo().region_is_empty(it->second.get())) u.regions.erase(it);
}

gpi::Region UpdateOf(HWND hwnd) {
  Updates& u = Pending();
  std::lock_guard guard(u.lock);
  auto it = u.regions.find(hwnd);
  return it == u.regions.end() ? gpi::EmptyRegion() : gpi::CopyRegion(it->second.get());
}

bool HasUpdate(HWND hwnd) {
  Updates& u = Pending();
  std::lock_guard guard(u.lock);
  return u.regions.count(hwnd) > 0;
}

// Children are invalidated with their parent when asked, and whenever the
// parent draws over them (no WS_CLIPCHILDREN).
// A window that its children cover whole has nothing of its own to paint,
// but its children still do.
void Invalidate(const Window* window, const cairo_region_t* limit, bool descendants) {
  gpi::Region area = VisibleRegion(window);
  if (limit) gpi::Cairo().region_intersect(area.get(), limit);
  AddUpdate(window->hwnd, area.get());
  if (!descendants && (window->style & WS_CLIPCHILDREN)) return;
  // A window that does not clip its children paints over all of its
  // descendants, also those below a child that clips its own: each of them
  // has to paint again.
  for (HWND child : window->children)
    if (const Window* c = WindowOf(child)) Invalidate(c, limit, true);
}

void Validate(const Window* window, const cairo_region_t* limit, bool descendants) {
  RemoveUpdate(window->hwnd, limit);
  if (!descendants) return;
  for (HWND child : window->children)
    if (const Window* c = WindowOf(child)) Validate(c, limit, descendants);
}

gpi::Region LimitOf(const Window* window, const RECTL* rect) {
  if (!rect) return gpi::Region();
  const cairo_rectangle_int_t r = ImageRectOf(window, *rect);
  return gpi::Region(gpi::Cairo().region_create_rectangle(&r));
}

// The bounding rectangle of a region, in the window's coordinates.
RECTL BoundsInWindow(const Window* window, const cairo_region_t* region) {
  if (gpi::Cairo().region_is_empty(region)) return RECTL{0, 0, 0, 0};
  cairo_rectangle_int_t box;
  gpi::Cairo().region_get_extents(region, &box);
  const cairo_rectangle_int_t at = ImageRectOf(window, RECTL{0, 0, window->cx, window->cy});
  const LONG top = window->cy - (box.y - at.y);
  return RECTL{box.x - at.x, top - box.height, box.x - at.x + box.width, top};
}

// The top-level window's image, at its size; a new image is all to paint.
cairo_surface_t* ImageFor(const Window* window) {
  const HWND topHwnd = TopLevelOf(window->hwnd);
  const Window* top = WindowOf(topHwnd);
  if (!top) return nullptr;
  bool fresh = false;
  cairo_surface_t* image = ImageOf(top->hwnd, top->cx, top->cy, &fresh);
  if (fresh) Invalidate(top, nullptr, true);
  return image;
}

gpi::Font FontOfWindow(HWND hwnd) {
  char name[128] = "";
  ULONG found = 0;
  const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof name - 1, name, 0);
  return gpi::FontOf(cb ? std::string_view(name, strnlen(name, cb)) : gpi::kSystemFont);
}

HPS OpenFor(const Window* window, const cairo_region_t* clip, bool fromBeginPaint) {
  cairo_surface_t* image = ImageFor(window);
  if (!image) return NULLHANDLE;
  const cairo_rectangle_int_t at = ImageRectOf(window, RECTL{0, 0, window->cx, window->cy});
  const LONG imageHeight = gpi::Cairo().image_surface_get_height(image);
  AddDamage(TopLevelOf(window->hwnd), clip);  // what it draws is to be shown
  return gpi::OpenPresSpace(window->hwnd, image, at.x, imageHeight - (at.y + at.height), clip,
                            FontOfWindow(window->hwnd), fromBeginPaint);
}

bool WantsPaint(ULONG first, ULONG last) {
  if (first == 0 && last == 0) return true;
  return first <= last ? WM_PAINT >= first && WM_PAINT <= last : WM_PAINT >= first || WM_PAINT <= last;
}

bool AncestorHasUpdate(const Window* window) {
  for (const Window* w = window->parent ? WindowOf(window->parent) : nullptr; w;
       w = w->parent ? WindowOf(w->parent) : nullptr)
    if (HasUpdate(w->hwnd)) return true;
  return false;
}

void UpdateTree(const Window* window) {
  const HWND hwnd = window->hwnd;
  if (HasUpdate(hwnd)) Send(hwnd, WM_PAINT);
  window = WindowOf(hwnd);
  if (!window) return;
  const std::vector<HWND> children = window->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it)  // the bottom one first: the ones above draw last
    if (const Window* c = WindowOf(*it)) UpdateTree(c);
}

// Where updating a window has to begin: the highest ancestor that has
// something to paint and draws over its children (no WS_CLIPCHILDREN), else
// the window itself. Painted later, such an ancestor would cover what the
// window had just painted, with nothing left to paint it again.
const Window* FirstToUpdate(const Window* window) {
  const Window* first = window;
  for (const Window* w = window; !IsTop(w);) {
    w = WindowOf(w->parent);
    if (!w) break;
    if (HasUpdate(w->hwnd) && !(w->style & WS_CLIPCHILDREN)) first = w;
  }
  return first;
}

}  // namespace

bool TakePaintMessage(Queue* queue, QMSG& out, HWND hwndFilter, ULONG first, ULONG last) {
  if (!WantsPaint(first, last)) return false;
  std::vector<HWND> candidates;
  {
    Updates& u = Pending();
    std::lock_guard guard(u.lock);
    for (const auto& entry : u.regions) candidates.push_back(entry.first);
  }
  for (HWND hwnd : candidates) {
    const Window* window = WindowOf(hwnd);
    if (!window) {
      RemoveUpdate(hwnd, nullptr);
      continue;
    }
    if (window->queue != queue || AncestorHasUpdate(window)) continue;
    if (hwndFilter && !IsDescendant(hwnd, hwndFilter)) continue;
    out = QMSG{hwnd, WM_PAINT, MPVOID, MPVOID, 0, queue->lastMsgPos, 0};
    return true;
  }
  return false;
}

void RepaintAfterPosChange(HWND hwnd, const SWP& old, ULONG fl) {
  constexpr ULONG kChanges = SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_HIDE;
  const Window* window = WindowOf(hwnd);
  if (!window || (fl & SWP_NOREDRAW) || !(fl & kChanges)) return;
  if (IsTop(window)) {  // it has an image of its own: nothing else shows what it covered
    const bool resized = old.cx != window->cx || old.cy != window->cy;
    if (resized || (fl & SWP_SHOW)) Invalidate(window, nullptr, true);
    return;
  }
  const Window* parent = WindowOf(window->parent);
  if (!parent) return;
  gpi::Region area = gpi::EmptyRegion();
  const cairo_rectangle_int_t was = ImageRectOf(parent, RECTL{old.x, old.y, old.x + old.cx, old.y + old.cy});
  const cairo_rectangle_int_t now =
      ImageRectOf(parent, RECTL{window->x, window->y, window->x + window->cx, window->y + window->cy});
  gpi::Cairo().region_union_rectangle(area.get(), &was);
  gpi::Cairo().region_union_rectangle(area.get(), &now);
  Invalidate(parent, area.get(), true);
}

void ForgetPainting(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  if (window && !IsTop(window) && (window->style & WS_VISIBLE)) {
    if (const Window* parent = WindowOf(window->parent)) {
      const RECTL was{window->x, window->y, window->x + window->cx, window->y + window->cy};
      gpi::Region area = LimitOf(parent, &was);
      Invalidate(parent, area.get(), true);
    }
  }
  RemoveUpdate(hwnd, nullptr);
  if (window && IsTop(window)) ForgetTopLevel(hwnd);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeDescendants) {
  const Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  gpi::Region limit = LimitOf(window, prcl);
  Invalidate(window, limit.get(), fIncludeDescendants);
  return TRUE;
}

BOOL APIENTRY WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeDescendants) {
  const Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  gpi::Region limit = LimitOf(window, prcl);
  Validate(window, limit.get(), fIncludeDescendants);
  return TRUE;
}

BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  const Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  gpi::Region update = UpdateOf(hwnd);
  if (prcl) *prcl = BoundsInWindow(window, update.get());
  return !gpi::Cairo().region_is_empty(update.get());
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  UpdateTree(FirstToUpdate(window));
  // On the screen at once, as PM's: a program that paints and then waits
  // (a passing state shown for a moment) is seen to.
  ShowNow(TopLevelOf(hwnd));
  return TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  const Window* window = WindowOf(hwnd);
  if (!window || !window->parent) return NULLHANDLE;
  if (!ImageFor(window)) return NULLHANDLE;
  gpi::Region clip = VisibleRegion(window);
  gpi::Region update = UpdateOf(hwnd);
  gpi::Cairo().region_intersect(clip.get(), update.get());
  RemoveUpdate(hwnd, nullptr);
  if (prclPaint) *prclPaint = BoundsInWindow(window, clip.get());
  return OpenFor(window, clip.get(), true);
}

BOOL APIENTRY WinEndPaint(HPS hps) {
  const gpi::PresSpace* ps = gpi::PresSpaceOf(hps);
  return ps && ps->fromBeginPaint && gpi::ClosePresSpace(hps);
}

HPS APIENTRY WinGetPS(HWND hwnd) {
  const Window* window = WindowOf(hwnd);
  if (!window || !window->parent) return NULLHANDLE;
  gpi::Region clip = VisibleRegion(window);
  return OpenFor(window, clip.get(), false);
}

BOOL APIENTRY WinReleasePS(HPS hps) {
  const gpi::PresSpace* ps = gpi::PresSpaceOf(hps);
  return ps && !ps->fromBeginPaint && gpi::ClosePresSpace(hps);
}

}  // extern "C"
