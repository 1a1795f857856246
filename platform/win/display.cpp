// The window manager's side of the display driver.
#include "display.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "../base/bell.h"
#include "../gpi/cairoguards.h"
#include "../gpi/cp437.h"
#include "os2/pmdisplay.h"
#include "pointers.h"
#include "shared.h"

namespace pm {
namespace {

// Links PM's top-level windows to one display driver, picked on first use and kept for the life of
// the process. Going out, drawing adds to a window's damage, and SyncDisplay or ShowNow compares
// each window with what the display was last told, sends the differences, then presents the
// damaged part of its image. Coming in, the driver posts events to the queue owning the window,
// and HandleDisplayEvents turns them into PM input, positioning and messages. Tops() holds the
// state shared between threads. Its lock is not recursive, so it must be released before a message
// is sent.
constexpr const char kX11Module[] = "libos2x11.so";

// ---- The driver ------------------------------------------------------------------

class EventSink final : public display::Events {
 public:
  // Queues the event for the thread owning the window and wakes it; no window procedure runs here.
  void Post(const display::Event& event) override;
};

EventSink g_sink;

// What Choose settled on. failed is set only when OS2_DISPLAY asked for something that could not
// be had; driver is then the headless one.
struct Choice {
  display::Driver* driver = nullptr;
  bool failed = false;
};

// The X11 driver from its module beside this library; null with the reason.
display::Driver* LoadX11(std::string* why) {
  Dl_info self{};
  // The address of a function in this library leads to the library's own path, so the module is
  // found wherever the two are installed.
  if (!dladdr(reinterpret_cast<void*>(&ChooseDisplayDriver), &self) || !self.dli_fname) {
    *why = "the window manager's library cannot be found";
    return nullptr;
  }
  std::string path = self.dli_fname;
  // /opt/lib/a.so gives /opt/lib/libos2x11.so. Without a slash, rfind's npos plus 1 wraps to 0,
  // the directory is empty and dlopen searches for the bare name.
  path = path.substr(0, path.rfind('/') + 1) + kX11Module;
  // RTLD_NOW makes an unresolved symbol fail here, where the caller can still fall back, and not
  // at some later call into the driver.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the process's life
  if (!module) {
    *why = dlerror();
    return nullptr;
  }
  auto create = reinterpret_cast<display::CreateDriverFn>(dlsym(module, display::kDriverEntry));
  if (!create) {
    *why = path + " has no " + display::kDriverEntry;
    return nullptr;
  }
  return create(&g_sink, why);
}

// An empty OS2_DISPLAY counts as unset. A forced name that fails is reported and marked failed; an
// X11 driver tried only because DISPLAY is set falls back to headless silently, dropping the
// reason.
Choice Choose() {
  const char* forced = std::getenv("OS2_DISPLAY");
  const std::string name = forced ? forced : "";
  if (name == "headless") return {display::CreateHeadlessDriver(), false};
  std::string why;
  if (name == "x11") {
    if (display::Driver* driver = LoadX11(&why)) return {driver, false};
    std::fprintf(stderr, "WinInitialize: OS2_DISPLAY=x11, but the X display cannot be used: %s\n", why.c_str());
    return {display::CreateHeadlessDriver(), true};
  }
  if (!name.empty()) {
    std::fprintf(stderr, "WinInitialize: OS2_DISPLAY=%s is no display driver (headless or x11)\n", name.c_str());
    return {display::CreateHeadlessDriver(), true};
  }
  const char* x = std::getenv("DISPLAY");
  if (x && *x)
    if (display::Driver* driver = LoadX11(&why)) return {driver, false};
  return {display::CreateHeadlessDriver(), false};
}

const Choice& TheChoice() {
  // The static's initialiser runs once, and other threads wait for it. Nothing called during it
  // may use DisplayDriver(), which would enter this initialisation again; the bell's lambda does
  // so only when it is rung later.
  static const Choice choice = [] {
    Choice chosen = Choose();  // the driver lives as long as the process
    // A display that someone sees sounds DosBeep too.
    if (chosen.driver->Shows()) os2::SetDisplayBell([] { DisplayDriver().Beep(); });
    return chosen;
  }();
  return choice;
}

// ---- Images and damage -----------------------------------------------------------

// What the display was last told of a top-level window.
struct Shown {
  // False stands for a window without an entry: SyncWindow stores entries with this set.
  bool created = false;
  bool visible = false;
  display::Geometry at;
  std::string title;
  HPOINTER icon = NULLHANDLE;  // a frame's (WM_QUERYICON)
};

// The lock guards all the members. The maps are keyed by top-level window, and active is the
// window the display was last told is active.
struct TopLevels {
  std::mutex lock;
  std::map<HWND, gpi::Surface> images;
  std::map<HWND, gpi::Region> damage;
  std::map<HWND, Shown> shown;
  HWND active = NULLHANDLE;
};

TopLevels& Tops() {
  // Never deleted, so threads still running at exit do not meet a destroyed map or mutex.
  static auto* tops = new TopLevels;  // lives until exit: windows of any thread have images
  return *tops;
}

// ---- Keeping the display in step --------------------------------------------------

display::Geometry GeometryOf(const Window* window) { return {window->x, window->y, window->cx, window->cy}; }

// A frame's text is its title bar's.
std::string TitleOf(const Window* window) {
  // The first child of class #9 supplies the text; without one the window's own text is used. PM's
  // text is code page 437, the display's UTF-8.
  for (HWND child : window->children)
    if (const Window* c = WindowOf(child); c && c->cls->name == "#9") return gpi::Cp437ToUtf8(c->text);
  return gpi::Cp437ToUtf8(window->text);
}

bool IsFrame(const Window* window) { return window->cls->name == "#1"; }

display::WindowSpec SpecOf(Window* window) {
  display::WindowSpec spec;
  spec.hwnd = window->hwnd;
  spec.kind = !IsFrame(window)                  ? display::Kind::kPopup
              : (window->style & FS_DLGBORDER) ? display::Kind::kDialog
                                               : display::Kind::kNormal;
  if (window->owner && window->owner != kDesktopHwnd) spec.transientFor = TopLevelOf(window->owner);
  // An owner inside the same top-level window leads back to that window, which cannot be transient
  // for itself.
  if (spec.transientFor == window->hwnd) spec.transientFor = NULLHANDLE;
  spec.at = GeometryOf(window);
  spec.title = TitleOf(window);
  spec.sizeable = (window->style & FS_SIZEBORDER) != 0;
  spec.program = program_invocation_short_name;
  spec.behind = window->behind;
  if (IsFrame(window)) {
    const HWND hwnd = window->hwnd;
    TRACKINFO track{};
    // The window procedure runs here and may destroy the window, so this comes last and uses only
    // the copied handle. If the message returns zero, the minimum size keeps the spec's defaults.
    if (Send(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(0), &track)) {
      spec.minCx = track.ptlMinTrackSize.x;
      spec.minCy = track.ptlMinTrackSize.y;
    }
  }
  return spec;
}

void SyncIcon(display::Driver& driver, HWND hwnd, HPOINTER icon) {
  std::shared_ptr<const PointerImage> image = icon ? PointerImageOf(icon) : nullptr;
  if (!image) {
    driver.SetIcon(hwnd, nullptr);
    return;
  }
  // The picture only borrows the pixels; the shared pointer above keeps them alive until SetIcon
  // returns.
  const display::Picture picture{image->cx, image->cy, image->xHotspot, image->yHotspot, image->pixels.data()};
  driver.SetIcon(hwnd, &picture);
}

// Creates the window on the display the first time it is visible, and
// keeps its title, icon, place and visibility in step.
void SyncWindow(display::Driver& driver, Window* window) {
  const HWND hwnd = window->hwnd;
  Shown now;
  now.visible = (window->style & WS_VISIBLE) != 0;
  now.at = GeometryOf(window);
  now.title = TitleOf(window);
  if (IsFrame(window)) {
    now.icon = LONGFROMMR(Send(hwnd, WM_QUERYICON));
    // Answering WM_QUERYICON runs program code that may destroy the window, so the pointer is
    // looked up again.
    if (!(window = WindowOf(hwnd))) return;
  }
  Shown was;
  {
    std::lock_guard guard(Tops().lock);
    auto it = Tops().shown.find(hwnd);
    // Copied out so that the lock is free during the messages and driver calls below.
    if (it != Tops().shown.end()) was = it->second;
  }
  // A window that has never been visible gets no counterpart on the display. One hidden later
  // keeps its counterpart and is only hidden there.
  if (!was.created && !now.visible) return;
  if (!was.created) {
    driver.CreateWindow(SpecOf(window));
    if (!(window = WindowOf(hwnd))) return;
    // The spec already carried place and title, so they count as told. Icon and visibility do not,
    // and the comparisons below send them, the icon before the window is shown.
    was.at = now.at;
    was.title = now.title;
  }
  now.created = true;
  if (now.title != was.title) driver.SetTitle(hwnd, now.title);
  // Handles are compared, not pixels.
  if (now.icon != was.icon) SyncIcon(driver, hwnd, now.icon);
  if (!(now.at == was.at)) driver.MoveWindow(hwnd, now.at);
  if (now.visible != was.visible) driver.ShowWindow(hwnd, now.visible);
  std::lock_guard guard(Tops().lock);
  Tops().shown[hwnd] = now;
}

void PresentDamage(display::Driver& driver, HWND hwnd) {
  gpi::Region damage;
  cairo_surface_t* image = nullptr;
  {
    std::lock_guard guard(Tops().lock);
    auto shown = Tops().shown.find(hwnd);
    auto it = Tops().damage.find(hwnd);
    // Damage of a window not yet shown stays in the map and is presented once it is visible.
    if (it == Tops().damage.end() || shown == Tops().shown.end() || !shown->second.visible) return;
    damage = std::move(it->second);
    Tops().damage.erase(it);
    auto found = Tops().images.find(hwnd);
    if (found == Tops().images.end()) return;
    // The map still owns the image, so it must not be replaced or forgotten before Present
    // returns.
    image = found->second.get();
  }
  // Cairo may hold back drawing; the flush completes it before the driver reads the pixels.
  gpi::Cairo().surface_flush(image);
  driver.Present(hwnd, image, damage.get());
}

void SyncActive(display::Driver& driver) {
  const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  {
    std::lock_guard guard(Tops().lock);
    if (Tops().active == active) return;
    Tops().active = active;
  }
  driver.SetActive(active);
}

// ---- Events from the display -------------------------------------------------------

Queue* QueueOfTop(HWND top) {
  std::lock_guard guard(Windows().mutex());
  Window* window = Windows().Find(top);
  return window ? window->queue : nullptr;
}

// The desktop window has the screen's size.
void RefreshDesktop() {
  const display::Geometry screen = DisplayDriver().Screen();
  Window* desktop = Desktop();
  desktop->cx = screen.cx;
  desktop->cy = screen.cy;
}

void EventSink::Post(const display::Event& event) {
  if (event.type == display::Event::Type::kScreen) {
    RefreshDesktop();  // the screen is the whole process's, not one queue's
    return;
  }
  Queue* queue = QueueOfTop(event.top);
  // The window may have gone since the driver made the event, which is then dropped.
  if (!queue) return;
  {
    std::lock_guard guard(queue->mutex);
    queue->displayEvents.push_back(event);
    // Changed only together with the list and under the same lock, so the flag tells whether
    // events wait without the lock being taken.
    queue->displayEventsPending = true;
  }
  queue->wake.notify_one();
}

// Takes over a place the display has given the window. If the program's handling settles on
// another one, say x 120 where the display put 100, the next SyncWindow sees the difference and
// moves the display's window.
void Reposition(const display::Event& event) {
  Window* window = WindowOf(event.top);
  if (!window) return;
  {
    std::lock_guard guard(Tops().lock);
    auto it = Tops().shown.find(event.top);
    if (it != Tops().shown.end()) it->second.at = event.at;  // the display has it so: no need to tell it
  }
  if (GeometryOf(window) == event.at) return;
  // PM's own positioning path: WM_ADJUSTWINDOWPOS (the frame's
  // WM_ADJUSTFRAMEPOS) and WM_WINDOWPOSCHANGED, as for a move from a program.
  WinSetWindowPos(event.top, NULLHANDLE, event.at.x, event.at.y, event.at.cx, event.at.cy, SWP_MOVE | SWP_SIZE);
}

void FocusChanged(const display::Event& event) {
  const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (event.down) {
    if (active != event.top && WindowOf(event.top)) WinSetActiveWindow(HWND_DESKTOP, event.top);
  } else if (active == event.top) {
    WinFocusChange(HWND_DESKTOP, NULLHANDLE, 0);
  }
  std::lock_guard guard(Tops().lock);
  // Queried again, as the activation may have been refused or redirected. The focus state's mutex
  // is taken inside Tops' lock here, so never take them the other way round.
  Tops().active = WinQueryActiveWindow(HWND_DESKTOP);  // the display has it so already
}

// The style is checked first, so a report of a state the window already has changes nothing.
void ShowStateChanged(const display::Event& event) {
  const Window* window = WindowOf(event.top);
  if (!window) return;
  const ULONG style = window->style;
  switch (event.state) {
    case display::ShowState::kMinimized:
      if (!(style & WS_MINIMIZED)) WinSetWindowPos(event.top, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case display::ShowState::kMaximized:
      if (!(style & WS_MAXIMIZED)) WinSetWindowPos(event.top, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
      break;
    case display::ShowState::kNormal:
      if (style & (WS_MINIMIZED | WS_MAXIMIZED)) WinSetWindowPos(event.top, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
      break;
  }
}

// A key, a button, a move of the pointer or a notch of the wheel: what PM
// keeps in the system queue until the program comes to it.
bool IsInput(const display::Event& event) {
  using Type = display::Event::Type;
  // HandleDisplayEvents stops after one of these; the other types are handled in a run.
  return event.type == Type::kKey || event.type == Type::kButton || event.type == Type::kMotion ||
         event.type == Type::kWheel;
}

void Handle(const display::Event& event) {
  using Type = display::Event::Type;
  switch (event.type) {
    case Type::kKey: {
      const USHORT ch = event.ch ? gpi::Cp437FromUnicode(event.ch) : 0;
      // Each flag tells RawKey which value is present: a key with a scan code and the character a
      // but no virtual key gets KC_SCANCODE and KC_CHAR.
      const ULONG fs = event.fs | (event.scan ? KC_SCANCODE : 0) | (event.vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0);
      RawKey(fs, event.scan, ch, event.vk);
      break;
    }
    case Type::kButton:
    case Type::kMotion:
      if (const Window* window = WindowOf(event.top)) {
        // Events count from the window's corner, RawPointer from the desktop's: x 15 in a window
        // at 200 becomes 215.
        const POINTL at{window->x + event.x, window->y + event.y};
        RawPointer(event.top, at, event.type == Type::kMotion ? 0 : event.button, event.down, event.fs);
      }
      break;
    case Type::kWheel:
      if (const Window* window = WindowOf(event.top))
        RawWheel(event.top, POINTL{window->x + event.x, window->y + event.y}, event.button == 4);
      break;
    case Type::kConfigure:
      Reposition(event);
      break;
    case Type::kGone: {  // shown again when it still is visible; asked to close as by the user
      // The lock ends with this block, before the message is posted. With the entry gone,
      // ForgetTopLevel will not ask the driver to destroy the window again.
      std::lock_guard guard(Tops().lock);
      Tops().shown.erase(event.top);
    }
      [[fallthrough]];
    case Type::kClose:
      if (WindowOf(event.top)) WinPostMsg(event.top, WM_CLOSE, MPVOID, MPVOID);
      break;
    case Type::kExpose: {
      // The program need not repaint: the image still has the content, and marking the area
      // presents it again.
      gpi::Region area = gpi::RectRegion(event.at.x, event.at.y, event.at.cx, event.at.cy);
      AddDamage(event.top, area.get());
      break;
    }
    case Type::kFocus:
      FocusChanged(event);
      break;
    case Type::kState:
      ShowStateChanged(event);
      break;
    case Type::kScreen:
      // Post deals with this type at once and never queues it.
      break;
  }
}

}  // namespace

bool ChooseDisplayDriver() { return !TheChoice().failed; }

display::Driver& DisplayDriver() { return *TheChoice().driver; }

// The map keeps ownership: the pointer holds until the size changes or ForgetTopLevel runs. Old
// content is not carried over to a new image.
cairo_surface_t* ImageOf(HWND top, LONG cx, LONG cy, bool* fresh) {
  // A window of width or height 0 still gets an image of at least one pixel.
  cx = std::max<LONG>(cx, 1);
  cy = std::max<LONG>(cy, 1);
  std::lock_guard guard(Tops().lock);
  gpi::Surface& image = Tops().images[top];
  *fresh = !image || gpi::Cairo().image_surface_get_width(image.get()) != cx ||
           gpi::Cairo().image_surface_get_height(image.get()) != cy;
  if (*fresh) image.reset(DisplayDriver().CreateImage(top, cx, cy));
  return image.get();
}

cairo_surface_t* ExistingImage(HWND top) {
  std::lock_guard guard(Tops().lock);
  auto it = Tops().images.find(top);
  return it == Tops().images.end() ? nullptr : it->second.get();
}

void AddDamage(HWND top, const cairo_region_t* area) {
  // A driver that shows nothing never has damage presented, so collecting it would only pile up.
  if (!DisplayDriver().Shows() || gpi::Cairo().region_is_empty(area)) return;
  std::lock_guard guard(Tops().lock);
  gpi::Region& damage = Tops().damage[top];
  // A new map entry starts out null and needs a region to unite with.
  if (!damage) damage = gpi::EmptyRegion();
  gpi::Cairo().region_union(damage.get(), area);
}

void ForgetTopLevel(HWND top) {
  gpi::Surface image;
  bool created = false;
  {
    std::lock_guard guard(Tops().lock);
    if (auto it = Tops().images.find(top); it != Tops().images.end()) {
      // Moved out so that the image is freed on return, after the lock is released and the driver
      // has destroyed its window.
      image = std::move(it->second);
      Tops().images.erase(it);
    }
    Tops().damage.erase(top);
    if (auto it = Tops().shown.find(top); it != Tops().shown.end()) {
      created = it->second.created;
      Tops().shown.erase(it);
    }
    if (Tops().active == top) Tops().active = NULLHANDLE;
  }
  if (created) DisplayDriver().DestroyWindow(top);
}

void SyncDisplay(Queue* queue) {
  display::Driver& driver = DisplayDriver();
  if (!driver.Shows()) return;
  // A copy, because the messages SyncWindow sends can reorder, add or remove the desktop's
  // children during the loop.
  const std::vector<HWND> tops = Desktop()->children;
  for (HWND hwnd : tops)
    if (Window* window = WindowOf(hwnd); window && window->queue == queue) SyncWindow(driver, window);
  // A second pass, so that all the queue's windows are in place before contents are presented.
  // Handles are looked up afresh, since the first pass may have destroyed some.
  for (HWND hwnd : tops)
    if (Window* window = WindowOf(hwnd); window && window->queue == queue) PresentDamage(driver, hwnd);
  SyncActive(driver);
}

void ShowNow(HWND top) {
  display::Driver& driver = DisplayDriver();
  Window* window = WindowOf(top);
  if (!driver.Shows() || !window) return;
  // Must come before PresentDamage, which skips a window not yet recorded as visible.
  SyncWindow(driver, window);
  PresentDamage(driver, top);
}

bool HandleDisplayEvents(Queue* queue) {
  // Every retrieval of a message comes here: with nothing from the display
  // it costs one load, not the queue's lock.
  if (!queue->displayEventsPending.load(std::memory_order_acquire)) return false;
  for (;;) {
    std::optional<display::Event> event;
    {
      std::lock_guard guard(queue->mutex);
      if (queue->displayEvents.empty()) return true;
      event = queue->displayEvents.front();
      // Removed before it is handled, and the lock released: a handler may run a window procedure
      // that retrieves messages and comes back here.
      queue->displayEvents.pop_front();
      queue->displayEventsPending = !queue->displayEvents.empty();
    }
    Handle(*event);
    // With a move and two keys waiting, the first call handles the move and one key, the next call
    // the other key.
    if (IsInput(*event)) return true;
  }
}

}  // namespace pm

BOOL APIENTRY PmQueryDisplayShown() { return pm::DisplayDriver().Shows() ? TRUE : FALSE; }
