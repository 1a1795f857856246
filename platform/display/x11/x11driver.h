// The X11 driver: every top-level PM window is an X window on the user's
// display; this process is one X client of it like any other.
//
// The window manager's thread calls the driver; a reader thread of the
// driver's own takes the X events and reports them through Events, so that
// they are handled on the thread of the window they concern. Xlib is used
// from both threads (XInitThreads).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "../driver.h"

namespace display::x11 {

class X11Driver final : public Driver {
 public:
  // The driver of the display $DISPLAY names; null with the reason.
  static X11Driver* Open(Events* events, std::string* why);

  bool Shows() const override { return true; }
  Geometry Screen() override { return Geometry{0, 0, screenCx_.load(), screenCy_.load()}; }
  cairo_surface_t* CreateImage(HWND top, LONG cx, LONG cy) override;
  void CreateWindow(const WindowSpec& spec) override;
  void DestroyWindow(HWND top) override;
  void ShowWindow(HWND top, bool visible) override;
  void MoveWindow(HWND top, const Geometry& at) override;
  void SetTitle(HWND top, const std::string& utf8) override;
  void SetIcon(HWND top, const Picture* icon) override;
  void SetShowState(HWND top, ShowState state) override;
  void SetActive(HWND top) override;
  void Present(HWND top, cairo_surface_t* image, const cairo_region_t* damage) override;
  void SetPointer(const Picture* pointer) override;
  void SetCapture(HWND top) override;
  void Beep() override;
  void SetClipboardText(const std::string& utf8) override;
  void EmptyClipboard() override;
  std::optional<std::string> ClipboardText() override;

 private:
  struct Atoms;
  struct TopWindow {
    ::Window xid = 0;
    Kind kind = Kind::kNormal;
    bool sizeable = false;
    Geometry at;         // where PM and the display last agreed it is
    bool mapped = false;
    ShowState state = ShowState::kNormal;
    XIC ic = nullptr;  // its input context; none without an input method
    bool behind = false;  // mapped where it is in the stacking order, not raised
    ::Window frame = 0;   // the window a window manager put around it; 0 for none
  };

  X11Driver(Display* display, Events* events);
  void Read();
  void Dispatch(XEvent& event);
  void ScreenChanged(int cx, int cy);
  void Configured(const XConfigureEvent& event);
  // A window manager put a frame around one of ours, or took it away: the
  // frame's moves move ours on the screen without telling it.
  void Reparented(const XReparentEvent& event);
  ::Window ClientOfFrame(::Window frame);  // ours in that frame, or 0
  void MovedWithFrame(::Window xid);
  void Placed(::Window xid, int x, int y, int cx, int cy);  // ours at (x, y) of the root, top down
  void Key(const XKeyEvent& event, bool down);
  // The keysym and the text of a key press, through the window's input
  // context when it has one. Requires lock_.
  KeySym LookUp(XIC ic, XKeyEvent& event, std::u32string* text);
  void OpenInputMethod();
  XIC CreateInputContext(::Window xid);
  void Forget(std::map<HWND, TopWindow>::iterator it);  // requires lock_
  void ReleaseKeysPressedIn(::Window xid);  // requires lock_
  void Button(const XButtonEvent& event, bool down);
  void Motion(XMotionEvent event);
  void Mapped(::Window xid, bool mapped);
  void PropertyChanged(const XPropertyEvent& event);
  void SelectionRequested(const XSelectionRequestEvent& request);
  void SelectionArrived(const XSelectionEvent& event);
  // The window of an X window, and what the driver knows of it; false when
  // it is none of ours. Requires lock_.
  bool Find(::Window xid, HWND* hwnd, TopWindow** window);
  LONG XTop(const Geometry& at) const { return screenCy_.load() - (at.y + at.cy); }
  void SetNames(::Window xid, const std::string& utf8);
  void SetSizeHints(::Window xid, const Geometry& at, LONG minCx, LONG minCy, bool sizeable);
  bool HasWindowManager();
  void Post(Event event) { events_->Post(event); }

  Display* const display_;
  Events* const events_;
  const int screen_;
  const ::Window root_;
  Visual* const visual_;
  const int depth_;
  const Atoms& atoms_;
  GC gc_;
  bool shm_ = false;
  bool xtest_ = false;  // the server fakes input for its clients (XTEST)
  int randrEvent_ = -1;
  XIM im_ = nullptr;  // the input method, when one could be opened
  ::Window selectionWindow_ = 0;  // owns our selections and receives the others'
  std::atomic<LONG> screenCx_, screenCy_;

  std::mutex lock_;  // guards what follows
  std::map<HWND, TopWindow> windows_;
  std::map<::Window, HWND> hwndOf_;
  HWND wantFocus_ = NULLHANDLE;
  Cursor cursor_ = 0;
  std::string clipboard_;
  bool clipboardOwned_ = false;
  std::optional<std::string> arrived_;  // the other owner's clipboard, when asked
  bool arrivedDone_ = false;
  std::condition_variable arrivedWake_;

  // The keys down, for KC_PREVDOWN, each with the window it went down in.
  std::map<unsigned, ::Window> keysDown_;
  // Reader thread only: the keys whose press the input method took, whose
  // release then goes nowhere either.
  std::set<unsigned> keysTaken_;
};

}  // namespace display::x11
