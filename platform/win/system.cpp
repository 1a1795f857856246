// The window table of the process, the desktop and the shared handle counter.
#include "display.h"
#include "pm.h"
#include "shared.h"

namespace pm {
namespace {

// Keeps the process's windows in one table keyed by handle and gives out new handles. WindowOf
// first has Desktop() put the desktop and object windows into the table, then looks the handle up
// under the table's lock. Find takes no lock, so its caller holds it; Add and Remove take it
// themselves. New handles come from the counter shared by the PM processes, or from a local one
// when there is no shared data.
constexpr HWND kFirstWindowHandle = 0x80000010;

Window* MakeSpecialWindow(HWND hwnd, const char* className) {
  static WindowClass desktopClass{"#32766", WinDefWindowProc, 0, 0};
  static WindowClass objectClass{"#32767", WinDefWindowProc, 0, 0};
  auto window = std::make_unique<Window>();
  window->hwnd = hwnd;
  window->cls = std::string(className) == "#32766" ? &desktopClass : &objectClass;
  window->pfnwp = WinDefWindowProc;
  // Having no parent marks a root of the window tree: walks towards the top end here, and moving
  // or destroying such a window is refused.
  window->parent = window->owner = NULLHANDLE;
  window->style = WS_VISIBLE;
  window->id = 0;
  if (hwnd == kDesktopHwnd) {
    const display::Geometry screen = DisplayDriver().Screen();
    window->cx = screen.cx;
    window->cy = screen.cy;
  }
  window->queue = nullptr;
  return Windows().Add(std::move(window));
}

}  // namespace

PmShared* Shared() {
  static PmShared* shared = static_cast<PmShared*>(Os2QueryModuleSharedData("PMWIN", sizeof(PmShared)));
  return shared;
}

LONG ScreenWidth() { return DisplayDriver().Screen().cx; }
LONG ScreenHeight() { return DisplayDriver().Screen().cy; }

Window* WindowTable::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

Window* WindowTable::Add(std::unique_ptr<Window> window) {
  std::lock_guard guard(mutex_);
  Window* raw = window.get();
  windows_[raw->hwnd] = std::move(window);
  return raw;
}

void WindowTable::Remove(HWND hwnd) {
  // Declared before the guard, so the Window is destroyed after the lock is released.
  std::unique_ptr<Window> gone;
  std::lock_guard guard(mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  gone = std::move(it->second);
  windows_.erase(it);
}

WindowTable& Windows() {
  static WindowTable* table = new WindowTable;  // lives until the process ends
  return *table;
}

Window* Desktop() {
  static Window* desktop = MakeSpecialWindow(kDesktopHwnd, "#32766");
  static Window* object = MakeSpecialWindow(kObjectHwnd, "#32767");
  (void)object;
  return desktop;
}

Window* WindowOf(HWND hwnd) {
  // Must come before the lock below: the first call adds the special windows, and Add takes the
  // same lock.
  Desktop();
  if (hwnd == HWND_DESKTOP) hwnd = kDesktopHwnd;
  if (hwnd == HWND_OBJECT) hwnd = kObjectHwnd;
  Window* window;
  {
    std::lock_guard guard(Windows().mutex());
    window = Windows().Find(hwnd);
  }
  if (!window) {
    SetLastError(PMERR_INVALID_HWND);
    return nullptr;
  }
  return window;
}

HWND NewWindowHandle() {
  // Without the shared counter (no namespace) handles are unique in the process only.
  static std::atomic<std::uint32_t> localCounter{0};
  PmShared* shared = Shared();
  for (;;) {
    std::uint32_t n = shared ? shared->nextHwnd.fetch_add(1) : localCounter.fetch_add(1);
    // Counter 0 gives 0x80000010, and 0x7FFFFFEF gives 0xFFFFFFFF, the last value before the wrap.
    HWND hwnd = kFirstWindowHandle + n;
    if (hwnd >= kFirstWindowHandle) return hwnd;  // skips the values a wrap-around would give
  }
}

}  // namespace pm
