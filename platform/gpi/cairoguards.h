// Owners of cairo objects, so that every surface, context and region taken
// is released on every way out.
#pragma once

#include <memory>

#include "drawinglibs.h"

namespace gpi {

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { Cairo().surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* c) const { Cairo().destroy(c); }
};
struct RegionRelease {
  void operator()(cairo_region_t* r) const { Cairo().region_destroy(r); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Region = std::unique_ptr<cairo_region_t, RegionRelease>;

inline Region EmptyRegion() { return Region(Cairo().region_create()); }
inline Region RectRegion(int x, int y, int cx, int cy) {
  const cairo_rectangle_int_t r{x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy};
  return Region(Cairo().region_create_rectangle(&r));
}
inline Region CopyRegion(const cairo_region_t* r) { return Region(Cairo().region_copy(r)); }

}  // namespace gpi
