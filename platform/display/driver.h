// The display driver interface: all the window manager knows of a display.
// The window manager draws every top-level window into an image of its own
// and tells the driver which windows exist, where they are, what they are
// called and which parts of their images changed; the driver shows them (or
// not: headless) and reports back what happened on the display. Coordinates
// are PM's: origin at the bottom left of the screen, y up.
//
// A driver lives in its own files: the headless one inside the window
// manager's library, the X11 one in a module of its own that is loaded when
// it is chosen (kDriverEntry), so that nothing else maps Xlib.
#pragma once

#include <optional>
#include <string>

#include "os2.h"

// Images and regions are cairo's; the interface needs only their names.
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace display {

struct Geometry {
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Geometry&) const = default;
};

// What a top-level window is to a window manager of the display.
enum class Kind {
  kNormal,  // a frame
  kDialog,  // a dialog or message box: transient for its owner
  kPopup,   // a menu or drop-down list: placed by us, never decorated
};

enum class ShowState { kNormal, kMinimized, kMaximized };

struct WindowSpec {
  HWND hwnd = NULLHANDLE;
  Kind kind = Kind::kNormal;
  HWND transientFor = NULLHANDLE;  // the owner's top-level window; none: the desktop (for dialogs)
  Geometry at;
  std::string title;  // UTF-8
  LONG minCx = 0, minCy = 0;
  bool sizeable = false;  // the user may size it (a sizing border)
  std::string program;    // the program's name, for the window's class
  bool behind = false;    // shown behind the windows already on the screen (a session started in the background)
};

// A picture with a hot spot: pointers and icons. Pixels are ARGB
// (0xAARRGGBB), top row first; kInvert marks a pixel that inverts what is
// below it.
struct Picture {
  LONG cx = 0, cy = 0;
  LONG xHotspot = 0, yHotspot = 0;  // from the left and from the bottom
  const ULONG* pixels = nullptr;
  static constexpr ULONG kInvert = 0x00FFFFFF;
};

// What happened on the display, for one top-level window of the process.
struct Event {
  enum class Type {
    kKey,        // key: fs (KC_KEYUP, KC_PREVDOWN, KC_SHIFT, KC_CTRL, KC_ALT), scan, vk, ch
    kButton,     // button 1..3 pressed (down) or released, at x, y
    kMotion,     // the pointer moved to x, y
    kConfigure,  // the window is now at `at` (moved or sized on the display)
    kClose,      // the user asked the window to close
    kGone,       // another client destroyed the window on the display
    kExpose,     // the part x, y, cx, cy (image pixels, y down) is to be shown again
    kFocus,      // the display's input focus changed (to a window of ours or away)
    kState,      // minimised, maximised or restored on the display
    kScreen,     // the screen's size changed
    kWheel,      // the wheel turned a notch at x, y: button 4 away from the user, 5 towards
  };
  explicit Event(Type t, HWND hwnd = NULLHANDLE) : type(t), top(hwnd) {}
  Type type;
  HWND top;
  ULONG fs = 0;           // key flags; for pointer events the KC_SHIFT, KC_CTRL, KC_ALT state
  UCHAR scan = 0;
  USHORT vk = 0;
  char32_t ch = 0;        // the key's character (Unicode), 0 for none
  int button = 0;
  bool down = false;
  LONG x = 0, y = 0;      // pointer: in the window, PM coordinates (from its bottom left)
  Geometry at;            // configure; expose (image pixels)
  ShowState state = ShowState::kNormal;
};

// The window manager's side, given to the driver: a driver reports from any
// thread, and the event is handled later on the thread of the window's queue
// (or of every queue, for events of no window).
class Events {
 public:
  virtual void Post(const Event& event) = 0;

 protected:
  ~Events() = default;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // Whether a person can see the windows and answer them.
  virtual bool Shows() const = 0;
  virtual Geometry Screen() = 0;

  // The image a top-level window draws into (RGB24, of its size): the driver
  // may place it where presenting it costs least. The caller owns it.
  virtual cairo_surface_t* CreateImage(HWND top, LONG cx, LONG cy) = 0;

  virtual void CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(HWND top) = 0;
  virtual void ShowWindow(HWND top, bool visible) = 0;
  virtual void MoveWindow(HWND top, const Geometry& at) = 0;
  virtual void SetTitle(HWND top, const std::string& utf8) = 0;
  virtual void SetIcon(HWND top, const Picture* icon) = 0;  // null: none
  virtual void SetShowState(HWND top, ShowState state) = 0;
  // PM made the window active (NULLHANDLE: none of ours): the display's input
  // focus follows.
  virtual void SetActive(HWND top) = 0;
  // What of the image changed (image pixels, y down) is to be shown.
  virtual void Present(HWND top, cairo_surface_t* image, const cairo_region_t* damage) = 0;

  virtual void SetPointer(const Picture* pointer) = 0;  // null: hidden
  virtual void SetCapture(HWND top) = 0;                // NULLHANDLE: released
  virtual void Beep() = 0;

  // The clipboard's text (UTF-8): set, emptied (whoever set it), or asked
  // for (none when it holds no text or its owner did not answer).
  virtual void SetClipboardText(const std::string& utf8) = 0;
  virtual void EmptyClipboard() = 0;
  virtual std::optional<std::string> ClipboardText() = 0;
};

// The headless driver: a desktop of OS2_SCREEN's size ("WIDTHxHEIGHT",
// 1024x768 when not set) that nobody sees.
Driver* CreateHeadlessDriver();

// A loadable driver's entry point: the driver, or null with the reason.
using CreateDriverFn = Driver* (*)(Events* events, std::string* why);
inline constexpr const char kDriverEntry[] = "PmCreateDisplayDriver";

}  // namespace display
