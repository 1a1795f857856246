// What a window manager does to a client's window, for the tests (kept
// apart: Xlib's macros and the test framework's names clash).
#pragma once

#include <optional>
#include <string>

// Sends WM_DELETE_WINDOW, as a window manager does when the user closes the
// window; false when the display cannot be opened.
bool SendDeleteWindow(const std::string& display, const std::string& window);

// Watches the whole screen for windows being mapped from its creation on.
class MapWatch {
 public:
  explicit MapWatch(const std::string& display);
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  bool ok() const { return display_ != nullptr; }
  // How many top-level windows were mapped so far.
  int Maps();

 private:
  struct _XDisplay* display_;
  int maps_ = 0;
};

// The CLIPBOARD selection as UTF8_STRING, asked for as any X client asks;
// nothing when nobody owns it, the owner does not answer or the display
// cannot be opened.
std::optional<std::string> ClipboardUtf8(const std::string& display);
