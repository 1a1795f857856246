// Screenshots: PmScreenshotWindow, PmScreenshotDesktop and the ones the
// environment asks for (OS2_SCREENSHOT, OS2_SCREENSHOT_DESKTOP).
#include <algorithm>
#include <cstdlib>

#include "../gpi/cairoguards.h"
#include "colors.h"
#include "display.h"
#include "paint.h"
#include "shared.h"
#include "os2/gpi.h"
#include "os2/pmscreenshot.h"

namespace pm {
namespace {

// Copies the backing images of top-level windows onto a fresh cairo surface and writes that as a
// PNG. Both exported calls get each image through PaintedImageOf, which first has pending painting
// done. That runs window procedures, which may destroy or restack windows, so window pointers are
// looked up again afterwards. The idle screenshots go through the same two calls.
void SetRgb(cairo_t* cr, LONG rgb) {
  gpi::Cairo().set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

bool WritePng(cairo_surface_t* image, PCSZ path) {
  return gpi::Cairo().surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
}

// The top-level window's image with its painting done; null when it shows nothing.
cairo_surface_t* PaintedImageOf(HWND top) {
  WinUpdateWindow(top);
  return WinIsWindowVisible(top) ? ExistingImage(top) : nullptr;
}

// The active window, else the topmost visible top-level window.
HWND WindowToShoot() {
  if (HWND active = WinQueryActiveWindow(HWND_DESKTOP)) return active;
  for (HWND top : Desktop()->children)
    if (WinIsWindowVisible(top)) return top;
  return NULLHANDLE;
}

}  // namespace

// Both variables are read at each call, so a later wait with the same path replaces the earlier
// picture.
void TakeIdleScreenshots() {
  if (const char* path = std::getenv("OS2_SCREENSHOT"))
    if (HWND hwnd = WindowToShoot()) PmScreenshotWindow(hwnd, path);
  if (const char* path = std::getenv("OS2_SCREENSHOT_DESKTOP")) PmScreenshotDesktop(path);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY PmScreenshotWindow(HWND hwnd, PCSZ pszPngPath) {
  const Window* window = WindowOf(hwnd);
  if (!window || !window->parent || !pszPngPath) return FALSE;
  cairo_surface_t* image = PaintedImageOf(TopLevelOf(window->hwnd));
  if (!image || !(window = WindowOf(hwnd))) return FALSE;
  const cairo_rectangle_int_t at = ImageRectOf(window, RECTL{0, 0, window->cx, window->cy});
  // An empty window still gives a picture one pixel wide or high.
  gpi::Surface shot(
      gpi::Cairo().image_surface_create(CAIRO_FORMAT_RGB24, std::max(at.width, 1), std::max(at.height, 1)));
  gpi::Context cr(gpi::Cairo().create(shot.get()));
  // The negative offset brings the window's corner to the origin: with at = (10, 20), image pixel
  // (10, 20) lands on (0, 0).
  gpi::Cairo().set_source_surface(cr.get(), image, -at.x, -at.y);
  gpi::Cairo().paint(cr.get());
  return WritePng(shot.get(), pszPngPath);
}

BOOL APIENTRY PmScreenshotDesktop(PCSZ pszPngPath) {
  if (!pszPngPath) return FALSE;
  const LONG height = ScreenHeight();
  gpi::Surface shot(gpi::Cairo().image_surface_create(CAIRO_FORMAT_RGB24, ScreenWidth(), height));
  gpi::Context cr(gpi::Cairo().create(shot.get()));
  SetRgb(cr.get(), RgbOfColorIndex(SYSCLR_BACKGROUND));
  gpi::Cairo().paint(cr.get());
  // A copy, since painting inside the loop can change the desktop's list and invalidate its
  // iterators.
  const std::vector<HWND> tops = Desktop()->children;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {  // the bottom one first
    cairo_surface_t* image = PaintedImageOf(*it);
    const Window* top = WindowOf(*it);
    if (!image || !top) continue;
    // PM's y counts up from the bottom, cairo's down from the top: with height 768, y 100 and cy
    // 200 the image starts at row 468.
    gpi::Cairo().set_source_surface(cr.get(), image, top->x, height - (top->y + top->cy));
    gpi::Cairo().paint(cr.get());
  }
  return WritePng(shot.get(), pszPngPath);
}

}  // extern "C"
