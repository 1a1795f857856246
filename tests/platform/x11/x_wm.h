// What a window manager does to a client's window, for the tests (kept
// apart: Xlib's macros and the test framework's names clash).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Sends WM_DELETE_WINDOW, as a window manager does when the user closes the
// window; false when the display cannot be opened.
bool SendDeleteWindow(const std::string& display, const std::string& window);

// The values of a window's property of 32-bit items (_NET_WM_ICON, ...);
// nothing when the window has none or the display cannot be opened.
std::optional<std::vector<unsigned long>> CardinalProperty(const std::string& display, const std::string& window,
                                                            const std::string& property);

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

// The CLIPBOARD selection converted to target (UTF8_STRING, STRING,
// TARGETS), asked for as any X client asks: text as its bytes, a list of
// atoms as their names, each followed by a blank; nothing when nobody owns
// it, the owner refuses or does not answer, or the display cannot be opened.
std::optional<std::string> ClipboardAs(const std::string& display, const std::string& target);
inline std::optional<std::string> ClipboardUtf8(const std::string& display) {
  return ClipboardAs(display, "UTF8_STRING");
}

// Another X client that owns the CLIPBOARD selection with a UTF-8 text
// and gives it to whoever asks, as UTF8_STRING, until it goes.
class ClipboardOwner {
 public:
  ClipboardOwner(const std::string& display, const std::string& utf8);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  bool ok() const { return display_ != nullptr; }

 private:
  void Serve();

  struct _XDisplay* display_;
  unsigned long window_ = 0;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Asks the window manager to add or remove the two states of a maximised
// window (_NET_WM_STATE), as a pager or a title bar's button does.
bool RequestMaximized(const std::string& display, const std::string& window, bool maximized);

// Sets the size of the X screen, as a user's display settings do (RandR);
// false when the server refuses.
bool SetScreenSize(const std::string& display, int cx, int cy);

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
