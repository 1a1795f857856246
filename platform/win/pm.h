// The window manager's own state: anchor blocks, queues, classes and the
// window tree of this process. Window handles are unique in the whole user
// session (they are drawn from a counter that all PM processes share), so a
// handle kept in shared data never names another process's window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../display/driver.h"
#include "os2.h"

namespace pm {

inline constexpr HWND kDesktopHwnd = 0x80000001;
inline constexpr HWND kObjectHwnd = 0x80000002;

struct WindowClass {
  std::string name;
  PFNWP pfnwp;
  ULONG style;
  ULONG cbWindowData;
};

struct Timer {
  HWND hwnd;
  ULONG id;
  ULONG interval;
  std::chrono::steady_clock::time_point due;
};

struct Queue {
  HMQ hmq;
  HAB hab;
  std::thread::id thread;
  std::mutex mutex;  // guards posted; posting is allowed from any thread
  std::condition_variable wake;
  std::deque<QMSG> posted;
  std::deque<display::Event> displayEvents;  // from the display driver, handled on the queue's thread
  std::atomic<bool> displayEventsPending{false};  // displayEvents is not empty
  std::vector<Timer> timers;  // owner thread only
  BOOL fCancelShutdown = FALSE;
  std::vector<std::pair<LONG, PFN>> hooks;  // hooks of this queue only, newest last
  POINTL lastMsgPos{0, 0};
  ULONG lastMsgTime = 0;
};

struct PresParam {
  ULONG id;
  std::vector<BYTE> value;
};

struct Window {
  HWND hwnd;
  const WindowClass* cls;
  PFNWP pfnwp;
  HWND parent;
  HWND owner;
  std::vector<HWND> children;  // z-order, top first
  ULONG style;
  USHORT id;
  std::string text;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::vector<BYTE> words;
  Queue* queue;
  std::vector<PresParam> presParams;
  HWND focusSave = NULLHANDLE;  // top-level windows: the focus to give back on activation
  // The position to go back to from minimised or maximised.
  struct {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool saved = false;
  } restore;
  bool destroying = false;
  // Top-level windows: put at the bottom of the z-order (HWND_BOTTOM) last,
  // as a session started in the background puts its window; the display
  // first shows it behind the windows already there.
  bool behind = false;
};

// The process's windows. Structure changes and look-ups from other threads
// (posting) take the lock; window procedures are always called without it.
class WindowTable {
 public:
  std::mutex& mutex() { return mutex_; }
  Window* Find(HWND hwnd);  // requires mutex() unless on the window's thread
  Window* Add(std::unique_ptr<Window> window);
  void Remove(HWND hwnd);

 private:
  std::mutex mutex_;
  std::map<HWND, std::unique_ptr<Window>> windows_;
};

WindowTable& Windows();

// The window of a handle, HWND_DESKTOP and HWND_OBJECT included; null with
// PMERR_INVALID_HWND set when there is none.
Window* WindowOf(HWND hwnd);
Window* Desktop();
HWND NewWindowHandle();

// The anchor block and queue of the calling thread (null when none).
HAB CurrentHab();
Queue* CurrentQueue();
Queue* QueueOfHmq(HMQ hmq);
HAB HabOfQueue(const Queue* queue);
void SetLastError(USHORT code, USHORT severity = SEVERITY_ERROR);

const WindowClass* FindClass(const std::string& name);

// Messages sent by the window manager itself go through the same path as
// WinSendMsg, so the send-message hooks see them.
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr);
bool PostTo(Queue* queue, const QMSG& qmsg);

// Raw input from a display or a test, turned into PM's messages: a key
// (WM_CHAR to the focus window) and a pointer event at a point of the
// desktop (button 0: a move; 1 to 3: that button down or up), with the
// keyboard state KC_SHIFT, KC_CTRL, KC_ALT. top is the top-level window the
// display found under the pointer; NULLHANDLE: PM's own z-order tells.
bool RawKey(ULONG fs, UCHAR scan, USHORT ch, USHORT vk);
bool RawPointer(HWND top, POINTL desktop, int button, bool down, ULONG keyState);
// A notch of the mouse wheel at a point of the desktop: a line of scrolling
// (WM_VSCROLL, SB_LINEUP away from the user, SB_LINEDOWN towards) for the
// window under the pointer.
bool RawWheel(HWND top, POINTL desktop, bool away);

// Whether the process feeds input through the platform's input calls
// (PmExpectInput), so that its message boxes wait for it.
bool InputExpected();

// Hooks.
void CallSendMsgHooks(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool CallInputHooks(QMSG& qmsg, ULONG fs);  // true when a hook consumed it
void ReleaseQueueHooks(Queue* queue);

// Tree helpers.
bool IsDescendant(HWND hwnd, HWND ancestor);  // hwnd below ancestor (or equal)
HWND TopLevelOf(HWND hwnd);                   // the ancestor whose parent is the desktop
POINTL ScreenOrigin(const Window* window);
void DestroyWindowsOfQueue(Queue* queue);

// Focus state of the process's desktop.
void ForgetFocus(HWND hwnd);  // a window that goes away gives up focus, activation and capture
// What a top-level window does with WM_FOCUSCHANGE by default.
void ActivateOnFocusChange(HWND top, MPARAM mp1, MPARAM mp2);

// Built-in window classes of the system (frame, static, button, ...),
// registered once per process.
void RegisterSystemClasses();

}  // namespace pm
