// What a window manager does to a client's window, for the tests (kept
// apart: Xlib's macros and the test framework's names clash).
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Watches the server's bells as a desktop that sounds them does (XKB's
// bell notification).
class BellWatch {
 public:
  explicit BellWatch(const std::string& display);
  ~BellWatch();
  BellWatch(const BellWatch&) = delete;
  BellWatch& operator=(const BellWatch&) = delete;
  bool ok() const { return display_ != nullptr; }
  // Rings a bell of this name: a mark in the order of the bells.
  void RingNamed(const std::string& name);
  // The name of the next bell (empty for one without, as a core bell is);
  // nothing when none comes within seconds.
  std::optional<std::string> Next();

 private:
  struct _XDisplay* display_ = nullptr;
  int xkbEvent_ = 0;
};

// The window's pixels as the screen shows them now (0xRRGGBB, row by row);
// nothing when the display cannot be opened or the window is not shown.
std::optional<std::vector<unsigned long>> ShownPixels(const std::string& display, const std::string& window);

// The screen's top-level windows from the bottom of the stacking order to
// its top; empty when the display cannot be opened.
std::vector<std::string> StackingOrder(const std::string& display);
