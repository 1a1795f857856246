// Writes MOLTRAX's program icon (pointer 1 of its resources, which this
// program carries as MOLTRAX does) as PNG files for the desktop's icon theme:
// the icon as the platform draws it, taken from a window, scaled to each size.
//
//   moltrax-iconpng DIRECTORY SIZE...   writes DIRECTORY/SIZExSIZE.png
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os2.h"
#include "os2/pmscreenshot.h"

namespace {

constexpr ULONG kProgramIcon = 1;
constexpr LONG kIconSize = 32;

// The icon drawn alone in a window of its size, as a PNG file.
bool DrawIcon(const std::string& png) {
  const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kProgramIcon);
  if (!icon) return false;
  const HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE | SS_ICON, 0, 0, kIconSize, kIconSize,
                                    NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  bool ok = hwnd && WinSendMsg(hwnd, SM_SETHANDLE, MPFROMLONG(icon), nullptr) && PmScreenshotWindow(hwnd, png.c_str());
  if (hwnd) WinDestroyWindow(hwnd);
  WinDestroyPointer(icon);
  return ok;
}

bool WriteScaled(cairo_surface_t* icon, int size, const std::string& png) {
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(scaled);
  cairo_scale(cr, double(size) / kIconSize, double(size) / kIconSize);
  cairo_set_source_surface(cr, icon, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(scaled, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(scaled);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY SIZE...\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  const std::string drawn = directory + "/drawn.png";
  const bool drawnOk = DrawIcon(drawn);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  if (!drawnOk) {
    std::fprintf(stderr, "%s: the program icon cannot be drawn\n", argv[0]);
    return 1;
  }
  cairo_surface_t* icon = cairo_image_surface_create_from_png(drawn.c_str());
  std::remove(drawn.c_str());
  int rc = cairo_surface_status(icon) == CAIRO_STATUS_SUCCESS ? 0 : 1;
  for (int i = 2; rc == 0 && i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::string png = directory + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    if (size <= 0 || !WriteScaled(icon, size, png)) {
      std::fprintf(stderr, "%s: %s cannot be written\n", argv[0], png.c_str());
      rc = 1;
    }
  }
  cairo_surface_destroy(icon);
  return rc;
}
