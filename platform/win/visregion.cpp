// The visible region of a window in its top-level window's image.
#include <algorithm>

#include "paint.h"

namespace pm {
namespace {

// Works out which part of a window can be seen, in the pixels of its top-level window's image.
// VisibleRegion starts with the window's whole rectangle and climbs to the top-level window,
// cutting the region to each parent and taking away the siblings in front where the style asks for
// it. ImageRectOf turns window coordinates, with y upwards from the bottom, into image
// coordinates, with y downwards from the top.
Window* Parent(const Window* window) { return window->parent ? WindowOf(window->parent) : nullptr; }

bool IsTop(const Window* window) {
  return window->parent == kDesktopHwnd || window->parent == kObjectHwnd;
}

// Null when the chain of parents ends before a top-level window, as it does for the desktop
// itself.
const Window* TopOf(const Window* window) {
  while (window && !IsTop(window)) window = Parent(window);
  return window;
}

cairo_rectangle_int_t WholeRect(const Window* window) {
  return ImageRectOf(window, RECTL{0, 0, window->cx, window->cy});
}

void SubtractVisibleWindows(cairo_region_t* region, const Window* parent, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Window* w = WindowOf(parent->children[i]);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    const cairo_rectangle_int_t r = WholeRect(w);
    gpi::Cairo().region_subtract_rectangle(region, &r);
  }
}

// Children are listed front to back, so the index is also the number of siblings in front.
size_t IndexAmongSiblings(const Window* parent, HWND hwnd) {
  size_t i = 0;
  while (i < parent->children.size() && parent->children[i] != hwnd) ++i;
  return i;
}

}  // namespace

cairo_rectangle_int_t ImageRectOf(const Window* window, const RECTL& rect) {
  const Window* top = TopOf(window);
  POINTL at = ScreenOrigin(window), topAt = top ? ScreenOrigin(top) : POINTL{0, 0};
  const LONG x = at.x - topAt.x, y = at.y - topAt.y, topHeight = top ? top->cy : window->cy;
  // With a top-level height of 100, a child at y 10 and a rect whose yTop is 20, the image y is
  // 100 - (10 + 20) = 70.
  return cairo_rectangle_int_t{static_cast<int>(x + rect.xLeft), static_cast<int>(topHeight - (y + rect.yTop)),
                               static_cast<int>(std::max<LONG>(rect.xRight - rect.xLeft, 0)),
                               static_cast<int>(std::max<LONG>(rect.yTop - rect.yBottom, 0))};
}

gpi::Region VisibleRegion(const Window* window) {
  const cairo_rectangle_int_t whole = WholeRect(window);
  gpi::Region region(gpi::Cairo().region_create_rectangle(&whole));
  const Window* w = window;
  for (; w && !IsTop(w); w = Parent(w)) {
    const Window* parent = Parent(w);
    if (!(w->style & WS_VISIBLE) || !parent) return gpi::EmptyRegion();
    const cairo_rectangle_int_t inside = WholeRect(parent);
    gpi::Cairo().region_intersect_rectangle(region.get(), &inside);
    if (w->style & WS_CLIPSIBLINGS) SubtractVisibleWindows(region.get(), parent, IndexAmongSiblings(parent, w->hwnd));
  }
  // The loop leaves the top-level window unchecked; w is null if none was reached.
  if (!w || !(w->style & WS_VISIBLE)) return gpi::EmptyRegion();
  if (window->style & WS_CLIPCHILDREN) SubtractVisibleWindows(region.get(), window, window->children.size());
  return region;
}

}  // namespace pm
