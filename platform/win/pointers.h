// The images behind pointer and icon handles, for the layers that draw them.
#pragma once

#include <memory>
#include <vector>

#include "os2.h"

namespace pm {

// Pixels are ARGB (0xAARRGGBB). A pixel that inverts what is below it has no
// colour of its own: it is kInvertPixel, transparent white.
inline constexpr ULONG kTransparentPixel = 0x00000000;
inline constexpr ULONG kInvertPixel = 0x00FFFFFF;

struct PointerImage {
  LONG cx;
  LONG cy;
  LONG xHotspot;  // PM coordinates: from the left
  LONG yHotspot;  // and from the bottom
  std::vector<ULONG> pixels;  // cx * cy, top row first
};

// The image of a pointer handle; null when the handle is not a pointer.
std::shared_ptr<const PointerImage> PointerImageOf(HPOINTER hptr);

// The system's own pictures by SPTR_* index; null for an index without one.
const OS2POINTERART* SystemPointerArt(LONG iptr);

}  // namespace pm
