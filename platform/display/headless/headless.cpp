// The headless driver: no screen. Windows exist and are drawn into their
// images, which screenshots read; the desktop has the size that OS2_SCREEN
// gives; the clipboard is the process's own.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "../../gpi/drawinglibs.h"
#include "../driver.h"

namespace display {
namespace {

// Both numbers must parse and lie in 1 to 65535, or the default stays whole: "1280x1024" gives
// that size, while "1280x" and "0x600" both give 1024x768.
Geometry ScreenFromEnvironment() {
  Geometry screen{0, 0, 1024, 768};
  if (const char* spec = std::getenv("OS2_SCREEN")) {
    long cx, cy;
    if (std::sscanf(spec, "%ldx%ld", &cx, &cy) == 2 && cx > 0 && cy > 0 && cx < 65536 && cy < 65536) {
      screen.cx = cx;
      screen.cy = cy;
    }
  }
  return screen;
}

// The window calls do nothing because no display has to follow them. The driver takes no Events
// object and so reports nothing back; its changing state is the clipboard, which the mutex guards
// since calls may come from several threads.
class HeadlessDriver final : public Driver {
 public:
  bool Shows() const override { return false; }
  Geometry Screen() override { return screen_; }
  // Each call makes a new surface, which the driver does not keep.
  cairo_surface_t* CreateImage(HWND, LONG cx, LONG cy) override {
    return gpi::Cairo().image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
  }
  void CreateWindow(const WindowSpec&) override {}
  void DestroyWindow(HWND) override {}
  void ShowWindow(HWND, bool) override {}
  void MoveWindow(HWND, const Geometry&) override {}
  void SetTitle(HWND, const std::string&) override {}
  void SetIcon(HWND, const Picture*) override {}
  void SetShowState(HWND, ShowState) override {}
  void SetActive(HWND) override {}
  void Present(HWND, cairo_surface_t*, const cairo_region_t*) override {}
  void SetPointer(const Picture*) override {}
  void SetCapture(HWND) override {}
  void Beep() override {}

  void SetClipboardText(const std::string& utf8) override {
    std::lock_guard guard(lock_);
    clipboard_ = utf8;
  }
  void EmptyClipboard() override {
    std::lock_guard guard(lock_);
    clipboard_.reset();
  }
  // The text is copied while the lock is held, so a later change does not touch the caller's copy.
  // An empty string that was set comes back as an empty string, and none comes back only before
  // the first set or after EmptyClipboard.
  std::optional<std::string> ClipboardText() override {
    std::lock_guard guard(lock_);
    return clipboard_;
  }

 private:
  // Read once, when the driver is made; later changes to the variable have no effect.
  const Geometry screen_ = ScreenFromEnvironment();
  std::mutex lock_;
  std::optional<std::string> clipboard_;
};

}  // namespace

Driver* CreateHeadlessDriver() { return new HeadlessDriver; }

}  // namespace display
