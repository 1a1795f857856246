/*
 * Shows PM's top-level windows on an X server through Xlib. Calls from the PM side become X
 * requests, while one detached thread reads the X events, translates them and posts them to the
 * Events object given to Open. Both sides use the same Display connection; the window table, the
 * wanted focus, the cursor and the clipboard state are shared under lock_. windows_ and hwndOf_
 * map handles and X windows to each other and change together. State that PM sets is recorded
 * before the server reports it, so the event handlers can tell an echo from a change made by the
 * user or the window manager.
 */
#include "x11driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "keys.h"
#include "os2/pmdisplay.h"
#include "serverprobe.h"

namespace display::x11 {

// ---- Atoms and errors ------------------------------------------------------------

struct X11Driver::Atoms {
  Atom wmProtocols, wmDeleteWindow, wmState, netWmName, netWmIconName, utf8String, netWmWindowType,
      netWmWindowTypeNormal, netWmWindowTypeDialog, netWmWindowTypePopupMenu, netWmIcon, netWmPid, netWmState,
      netWmStateMaximizedVert, netWmStateMaximizedHorz, netSupportingWmCheck, clipboard, targets, selectionData;

  // The two lists are matched by position: a new atom needs its name and its field at the same
  // index.
  explicit Atoms(Display* display) {
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
                           "UTF8_STRING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_ICON",
                           "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_SUPPORTING_WM_CHECK", "CLIPBOARD", "TARGETS",
                           "PM_SELECTION"};
    Atom* fields[] = {&wmProtocols, &wmDeleteWindow, &wmState, &netWmName, &netWmIconName, &utf8String,
                      &netWmWindowType, &netWmWindowTypeNormal, &netWmWindowTypeDialog, &netWmWindowTypePopupMenu,
                      &netWmIcon, &netWmPid, &netWmState, &netWmStateMaximizedVert, &netWmStateMaximizedHorz,
                      &netSupportingWmCheck, &clipboard, &targets, &selectionData};
    constexpr int n = sizeof names / sizeof names[0];
    Atom atoms[n];
    // All atoms are fetched in one call, and False creates those the server does not know yet.
    XInternAtoms(display, const_cast<char**>(names), n, False, atoms);
    for (int i = 0; i < n; ++i) *fields[i] = atoms[i];
  }
};

namespace {

// StructureNotifyMask brings the configure, map, unmap, reparent and destroy events that Dispatch
// relies on; PropertyChangeMask brings the window manager's state changes to PropertyChanged.
constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
// The longest that ClipboardText holds up its caller when the selection's owner does not reply.
constexpr auto kClipboardWait = std::chrono::seconds(2);

// A request that failed (a window that another client's action already
// took, an image segment the server cannot attach) is no reason to end.
std::atomic<bool> g_requestFailed{false};

// Xlib's default handler would end the process. This one only leaves a mark, which CreateImage
// clears and reads around its attach request; elsewhere a failed request is ignored.
int OnError(Display*, XErrorEvent*) {
  g_requestFailed = true;
  return 0;
}

// The display went away: the program can show nothing any more and ends,
// rather than wait for input that cannot come.
int OnIoError(Display*) {
  static const char message[] = "PM: the X display connection was lost; the program ends\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  // Xlib ends the process itself if this handler returns. _exit skips exit handlers and static
  // destructors, which could touch objects that other threads still use.
  _exit(PMEXIT_DISPLAY_LOST);
}

// The keyboard state of an X event as PM's KC_* flags.
ULONG KeyState(unsigned state) {
  // X reports the modifiers as they were just before the event, so the press of Shift itself comes
  // without KC_SHIFT and its release with it.
  return (state & ShiftMask ? KC_SHIFT : 0) | (state & ControlMask ? KC_CTRL : 0) | (state & Mod1Mask ? KC_ALT : 0);
}

// PM's button 2 is the right one, X's button 3.
int PmButton(unsigned xbutton) {
  switch (xbutton) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 3;
    default: return 0;  // wheels and side buttons
  }
}

// An image in a shared memory segment that the X server reads from directly.
struct SharedImage {
  // Lives on the heap at a fixed address, because the XImage made from it keeps a pointer to info.
  // The cairo surface that draws into the segment owns it; the display is only borrowed.
  Display* display;
  XShmSegmentInfo info;
  XImage* image;
};

// Only the key's address matters. Surfaces made on the shared path carry data under it, and that
// is how Present tells them from plain ones.
cairo_user_data_key_t g_sharedImageKey;

// Cairo calls this when the surface is destroyed. The data pointer is cleared first so that
// XDestroyImage frees the image structure alone and the segment is left to shmdt.
void ReleaseSharedImage(void* data) {
  auto* shared = static_cast<SharedImage*>(data);
  XShmDetach(shared->display, &shared->info);
  shared->image->data = nullptr;
  XDestroyImage(shared->image);
  shmdt(shared->info.shmaddr);
  delete shared;
}

}  // namespace

// ---- Opening --------------------------------------------------------------------------

X11Driver* X11Driver::Open(Events* events, std::string* why) {
  // Must come before the other Xlib calls, since the reading thread and the callers use one
  // Display at once. The static makes it run a single time, and later calls reuse the result.
  static const Status threads = XInitThreads();
  if (!threads) {
    *why = "Xlib cannot be used from several threads";
    return nullptr;
  }
  ::x11::ProbeConnection probe;
  // The probe is a local of this function, so its connection stays open across XOpenDisplay and
  // closes when Open returns.
  if (!::x11::ServerAnswers(XDisplayName(nullptr), ::x11::kServerAnswerTimeoutMs, &probe, why)) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    *why = std::string("cannot open display '") + XDisplayName(nullptr) + "'";
    return nullptr;
  }
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  const int depth = DefaultDepth(display, DefaultScreen(display));
  // Cairo's RGB24 pixels are 32-bit words with red, green and blue in just these masks. Present
  // hands them to the server unconverted, so another layout would show wrong colours.
  if (visual->c_class != TrueColor || (depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    *why = "the screen's default visual is not 24-bit true colour";
    XCloseDisplay(display);
    return nullptr;
  }
  return new X11Driver(display, events);
}

X11Driver::X11Driver(Display* display, Events* events)
    : display_(display),
      events_(events),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)),
      atoms_(*new Atoms(display)),
      gc_(XCreateGC(display, root_, 0, nullptr)),
      screenCx_(DisplayWidth(display, screen_)),
      screenCy_(DisplayHeight(display, screen_)) {
  // Xlib keeps both handlers for the whole process, not for each display.
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  Bool detectable = False;
  // Without this a held key would arrive as release and press pairs, and Key would drop it from
  // keysDown_ at each repeat.
  XkbSetDetectableAutoRepeat(display_, True, &detectable);  // a held key repeats presses only: KC_PREVDOWN
  int major, minor;
  Bool pixmaps;
  // Setting the environment variable to any value, even an empty one, turns shared images off.
  // CreateImage may still turn them off later.
  shm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) && !std::getenv("OS2_X11_NOSHM");
  int event, error;
  xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
  // Extension events get their codes when the server starts, so the base is kept for Dispatch to
  // compare with; -1 stands for no RandR.
  if (XRRQueryExtension(display_, &randrEvent_, &error))
    XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
  else
    randrEvent_ = -1;
  // An unmapped window that owns the clipboard selection and receives the text other clients
  // deliver.
  selectionWindow_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display_, selectionWindow_, PropertyChangeMask);
  OpenInputMethod();
  XFlush(display_);
  // Started last, when the members it reads are set. The thread is detached and keeps this
  // pointer, so the driver has to live as long as the process.
  std::thread([this] { Read(); }).detach();  // reads for the life of the process
}

// ---- Input method --------------------------------------------------------------------

// The user's input method (XMODIFIERS), else Xlib's own, which composes
// (Multi_key sequences, dead keys) by the locale's table; none leaves the
// keys to XLookupString.
void X11Driver::OpenInputMethod() {
  for (const char* modifiers : {"", "@im=none"}) {
    if (!XSetLocaleModifiers(modifiers)) continue;
    // XOpenIM goes by the modifiers set last, so each pass tries another input method. If both
    // fail, im_ stays null and windows get no input context.
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    if (im_) return;
  }
}

XIC X11Driver::CreateInputContext(::Window xid) {
  if (!im_) return nullptr;
  // This style has the driver offer no area for text being composed; the input method shows it by
  // its own means or not at all.
  XIC ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid, XNFocusWindow,
                     xid, nullptr);
  if (!ic) return nullptr;
  long wanted = 0;
  // XGetICValues returns null on success. The input method may need events of its own, and
  // XSelectInput replaces the whole mask, so kEventMask is given again along with them.
  if (!XGetICValues(ic, XNFilterEvents, &wanted, nullptr)) XSelectInput(display_, xid, kEventMask | wanted);
  return ic;
}

// ---- Images ---------------------------------------------------------------------------

cairo_surface_t* X11Driver::CreateImage(HWND, LONG cx, LONG cy) {
  // Four bytes a pixel: a width of 101 gives 404.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, cx);
  if (shm_) {
    auto* shared = new SharedImage{display_, {}, nullptr};
    shared->image = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &shared->info, cx, cy);
    // Cairo writes and the server reads the same memory, so both must agree on the row length. A
    // mismatch takes the -1 path down to a plain image.
    const bool fits = shared->image && shared->image->bytes_per_line == stride;
    shared->info.shmid = fits ? shmget(IPC_PRIVATE, size_t(stride) * cy, IPC_CREAT | 0600) : -1;
    void* at = shared->info.shmid >= 0 ? shmat(shared->info.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at != reinterpret_cast<void*>(-1)) {
      shared->info.shmaddr = shared->image->data = static_cast<char*>(at);
      shared->info.readOnly = True;
      // XShmAttach returns no failure from the server. The flag is cleared, the request sent,
      // XSync waits until the server has handled it, and only then does the flag tell the outcome.
      g_requestFailed = false;
      XShmAttach(display_, &shared->info);
      XSync(display_, False);
      // Comes after the sync, when the server has had its chance to attach. Marking it this early
      // means no segment stays behind if the process is killed.
      shmctl(shared->info.shmid, IPC_RMID, nullptr);  // gone once both sides detach
      if (!g_requestFailed) {
        cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(at),
                                                                     CAIRO_FORMAT_RGB24, cx, cy, stride);
        // From here the surface owns the segment, and ReleaseSharedImage frees it with the
        // surface's last reference.
        cairo_surface_set_user_data(image, &g_sharedImageKey, shared, ReleaseSharedImage);
        return image;
      }
      shm_ = false;  // a server that cannot attach (remote): plain images from now on
      shmdt(at);
    } else if (shared->info.shmid >= 0) {
      shmctl(shared->info.shmid, IPC_RMID, nullptr);
    }
    // Every failure of the shared path ends here; what was made so far is released and the plain
    // image below takes over.
    if (shared->image) {
      shared->image->data = nullptr;
      XDestroyImage(shared->image);
    }
    delete shared;
  }
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
}

void X11Driver::Present(HWND top, cairo_surface_t* image, const cairo_region_t* damage) {
  ::Window xid;
  {
    // The lock covers the lookup only, so the event thread is not held up while pixels are sent.
    // If the window goes meanwhile, the requests fail and OnError swallows it.
    std::lock_guard guard(lock_);
    auto it = windows_.find(top);
    if (it == windows_.end() || !it->second.mapped) return;
    xid = it->second.xid;
  }
  const int cx = cairo_image_surface_get_width(image), cy = cairo_image_surface_get_height(image);
  auto* shared = static_cast<SharedImage*>(cairo_surface_get_user_data(image, &g_sharedImageKey));
  XImage* plain = nullptr;
  if (!shared) {
    // Wraps cairo's pixels without a copy. The data pointer must be cleared again before
    // XDestroyImage, which would otherwise free memory that belongs to cairo.
    plain = XCreateImage(display_, visual_, depth_, ZPixmap, 0,
                         reinterpret_cast<char*>(cairo_image_surface_get_data(image)), cx, cy, 32,
                         cairo_image_surface_get_stride(image));
    if (!plain) return;
  }
  for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    // Clips the rectangle to the image: x -5 with width 20 becomes x 0 with width 15. What lies
    // wholly outside ends with no width or height and is skipped.
    const int x = std::max(r.x, 0), y = std::max(r.y, 0);
    const int w = std::min(r.x + r.width, cx) - x, h = std::min(r.y + r.height, cy) - y;
    if (w <= 0 || h <= 0) continue;
    // The shared form sends only the rectangle and the server takes the pixels from the segment;
    // False asks for no completion event.
    if (shared)
      XShmPutImage(display_, xid, gc_, shared->image, x, y, x, y, w, h, False);
    else
      XPutImage(display_, xid, gc_, plain, x, y, x, y, w, h);
  }
  if (plain) {
    plain->data = nullptr;  // cairo's
    XDestroyImage(plain);
  }
  XFlush(display_);
}

// ---- Windows --------------------------------------------------------------------------

void X11Driver::SetNames(::Window xid, const std::string& utf8) {
  XTextProperty text{};
  char* list[] = {const_cast<char*>(utf8.c_str())};
  // A positive result counts characters that could not be converted, and the text is still usable;
  // only negative results are errors. The UTF-8 properties below carry the full title for window
  // managers that read them.
  if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(display_, xid, &text);
    XSetWMIconName(display_, xid, &text);
    XFree(text.value);
  }
  for (Atom name : {atoms_.netWmName, atoms_.netWmIconName})
    XChangeProperty(display_, xid, name, atoms_.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void X11Driver::SetSizeHints(::Window xid, const Geometry& at, LONG minCx, LONG minCy, bool sizeable) {
  XSizeHints* hints = XAllocSizeHints();
  // Without PMaxSize the maximum fields are ignored. A window that is not sizeable gets equal
  // limits: at 300 by 200, minimum and maximum are both 300 by 200, so the user cannot resize it.
  hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | (sizeable ? 0 : PMaxSize);
  hints->x = at.x;
  hints->y = XTop(at);
  hints->width = std::max<LONG>(at.cx, 1);
  hints->height = std::max<LONG>(at.cy, 1);
  hints->min_width = sizeable ? std::max<LONG>(minCx, 1) : hints->width;
  hints->min_height = sizeable ? std::max<LONG>(minCy, 1) : hints->height;
  hints->max_width = hints->width;
  hints->max_height = hints->height;
  XSetWMNormalHints(display_, xid, hints);
  XFree(hints);
}

void X11Driver::CreateWindow(const WindowSpec& spec) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // nothing drawn before our image: no flash
  attributes.border_pixel = 0;
  // On a resize the server keeps the old contents at the top left instead of discarding them.
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  // The window manager leaves a popup alone: it gets no frame and is placed exactly where PM asks.
  attributes.override_redirect = spec.kind == Kind::kPopup;
  attributes.colormap = DefaultColormap(display_, screen_);
  {
    std::lock_guard guard(lock_);
    attributes.cursor = cursor_;
  }
  // X refuses a window of no width or height, hence at least 1. The window is created unmapped,
  // and ShowWindow puts it on the screen.
  const ::Window xid = XCreateWindow(
      display_, root_, spec.at.x, XTop(spec.at), std::max<LONG>(spec.at.cx, 1), std::max<LONG>(spec.at.cy, 1), 0,
      depth_, InputOutput, visual_,
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect | CWColormap | CWCursor,
      &attributes);

  XClassHint* classHint = XAllocClassHint();
  classHint->res_name = const_cast<char*>(spec.program.empty() ? "pm" : spec.program.c_str());
  classHint->res_class = const_cast<char*>("OS2PM");
  XWMHints* wmHints = XAllocWMHints();
  wmHints->flags = InputHint | StateHint;
  wmHints->input = True;
  wmHints->initial_state = NormalState;
  XSetWMHints(display_, xid, wmHints);
  XSetClassHint(display_, xid, classHint);
  XFree(wmHints);
  XFree(classHint);
  SetNames(xid, spec.title);
  SetSizeHints(xid, spec.at, spec.minCx, spec.minCy, spec.sizeable);
  // With this the window manager asks for a close by a message, which Dispatch posts as kClose,
  // instead of cutting the program's connection.
  Atom protocols[] = {atoms_.wmDeleteWindow};
  XSetWMProtocols(display_, xid, protocols, 1);
  const Atom type = spec.kind == Kind::kDialog  ? atoms_.netWmWindowTypeDialog
                    : spec.kind == Kind::kPopup ? atoms_.netWmWindowTypePopupMenu
                                                : atoms_.netWmWindowTypeNormal;
  XChangeProperty(display_, xid, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // Xlib takes properties of format 32 as an array of long, whatever the size of a long, so a
  // pid_t would not do here.
  const long pid = getpid();
  XChangeProperty(display_, xid, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  // The entry is made under one lock, so the reading thread sees it whole or not at all. Events
  // that arrive for the window before that are not found and are dropped.
  std::lock_guard guard(lock_);
  ::Window owner = 0;
  if (auto it = windows_.find(spec.transientFor); it != windows_.end()) owner = it->second.xid;
  // A dialog of no window of ours belongs to the desktop: transient for the root.
  if (owner || spec.kind == Kind::kDialog) XSetTransientForHint(display_, xid, owner ? owner : root_);
  if (spec.behind) XLowerWindow(display_, xid);  // new windows go on top of the stacking order
  // mapped starts false and follows the server's MapNotify, not the request to show the window.
  windows_[spec.hwnd] = TopWindow{xid,   spec.kind,         spec.sizeable,           spec.at,
                                  false, ShowState::kNormal, CreateInputContext(xid), spec.behind};
  hwndOf_[xid] = spec.hwnd;
  XFlush(display_);
}

void X11Driver::DestroyWindow(HWND top) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end()) return;
  // Done first, because it matches keys by the X window, which Forget removes from the tables.
  ReleaseKeysPressedIn(it->second.xid);
  XDestroyWindow(display_, it->second.xid);
  // The server's DestroyNotify comes later and finds no entry, so no kGone is posted for a window
  // PM destroyed itself.
  Forget(it);
  if (wantFocus_ == top) wantFocus_ = NULLHANDLE;
  XFlush(display_);
}

// The keys still down that went down in a window that goes: an X client
// that pressed one through XTEST may now never release it. xdotool, for
// one, sends the release of a key it pressed into a window to that window
// once the window has lost the focus, which fails when the window is gone;
// the server would then take the client's next press of that key for none,
// and the next box would never see it. A key held on the keyboard itself is
// not the XTEST keyboard's: the server leaves it down.
void X11Driver::ReleaseKeysPressedIn(::Window xid) {
  // keysDown_ maps a key code to the window that got its press. Without XTEST the entry is dropped
  // and no release is sent.
  for (auto it = keysDown_.begin(); it != keysDown_.end();) {
    if (it->second != xid) {
      ++it;
      continue;
    }
    if (xtest_) XTestFakeKeyEvent(display_, it->first, False, CurrentTime);
    it = keysDown_.erase(it);
  }
}

// Call with lock_ held: the reading thread filters events through the input contexts under that
// lock. The windows_ entry goes last, as the other steps read it, and the iterator is invalid
// afterwards.
void X11Driver::Forget(std::map<HWND, TopWindow>::iterator it) {
  if (it->second.ic) XDestroyIC(it->second.ic);
  hwndOf_.erase(it->second.xid);
  windows_.erase(it);
}

void X11Driver::ShowWindow(HWND top, bool visible) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end()) return;
  // A window made to stay behind is mapped without being raised, which would undo the lowering in
  // CreateWindow. Hiding withdraws the window, which also tells the window manager to let go of
  // one that is iconified.
  if (visible && it->second.behind)
    XMapWindow(display_, it->second.xid);
  else if (visible)
    XMapRaised(display_, it->second.xid);
  else
    XWithdrawWindow(display_, it->second.xid, screen_);
  XFlush(display_);
}

void X11Driver::MoveWindow(HWND top, const Geometry& at) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end()) return;
  TopWindow& window = it->second;
  // Recorded before the server confirms it, so that Placed finds no difference and does not report
  // PM's own move back as an event.
  window.at = at;
  // The limits of a fixed-size window equal its old size, so they must change before the resize or
  // a window manager could refuse it.
  if (!window.sizeable) SetSizeHints(window.xid, at, at.cx, at.cy, false);
  XMoveResizeWindow(display_, window.xid, at.x, XTop(at), std::max<LONG>(at.cx, 1), std::max<LONG>(at.cy, 1));
  XFlush(display_);
}

void X11Driver::SetTitle(HWND top, const std::string& utf8) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end()) return;
  SetNames(it->second.xid, utf8);
  XFlush(display_);
}

void X11Driver::SetIcon(HWND top, const Picture* icon) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end()) return;
  // No icon removes the property.
  if (!icon) {
    XDeleteProperty(display_, it->second.xid, atoms_.netWmIcon);
  } else {
    // CARDINALs of 32 bits travel as longs in Xlib.
    std::vector<long> data{icon->cx, icon->cy};
    // The pixels follow width and height, so a 16 by 16 icon makes 258 values. Inverting pixels
    // cannot be expressed here and become transparent.
    for (LONG i = 0; i < icon->cx * icon->cy; ++i)
      data.push_back(icon->pixels[i] == Picture::kInvert ? 0 : static_cast<long>(icon->pixels[i]));
    XChangeProperty(display_, it->second.xid, atoms_.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  }
  XFlush(display_);
}

bool X11Driver::HasWindowManager() {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // A window manager that follows the EWMH convention names a window of its own in this root
  // property. It is asked anew on each call, so a manager that starts or ends later is noticed.
  const bool has = XGetWindowProperty(display_, root_, atoms_.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data) == Success &&
                   count == 1;
  if (data) XFree(data);
  return has;
}

void X11Driver::SetShowState(HWND top, ShowState state) {
  // Asked before the lock is taken, so the round trip to the server does not hold up the event
  // thread.
  const bool managed = HasWindowManager();
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  if (it == windows_.end() || it->second.state == state) return;
  TopWindow& window = it->second;
  const ShowState was = window.state;
  // Set before the request goes out: when the window manager confirms the change, PropertyChanged
  // finds the same state and posts nothing.
  window.state = state;
  if (!managed) {
    // No window manager: a minimised window leaves the screen; PM's own
    // positioning already made a maximised one the screen's size.
    if (state == ShowState::kMinimized)
      XUnmapWindow(display_, window.xid);
    else if (was == ShowState::kMinimized)
      XMapRaised(display_, window.xid);
  } else if (state == ShowState::kMinimized) {
    XIconifyWindow(display_, window.xid, screen_);
  } else {
    // A minimised window is not mapped, so it has to come back before its maximised state can
    // show.
    if (was == ShowState::kMinimized) XMapRaised(display_, window.xid);
    // A mapped window's state belongs to the window manager, so the change is requested by a
    // message to the root. Both directions go in one message and change together.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window.xid;
    message.xclient.message_type = atoms_.netWmState;
    message.xclient.format = 32;
    message.xclient.data.l[0] = state == ShowState::kMaximized ? 1 : 0;  // add or remove
    message.xclient.data.l[1] = static_cast<long>(atoms_.netWmStateMaximizedVert);
    message.xclient.data.l[2] = static_cast<long>(atoms_.netWmStateMaximizedHorz);
    message.xclient.data.l[3] = 1;
    // These masks deliver the message to the client that manages the root's children, the window
    // manager.
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  }
  XFlush(display_);
}

void X11Driver::SetActive(HWND top) {
  std::lock_guard guard(lock_);
  // Kept even if the window cannot take the focus yet. X refuses the focus to a window that is not
  // viewable, so Mapped sets it once the window appears.
  wantFocus_ = top;
  auto it = windows_.find(top);
  if (it == windows_.end() || !it->second.mapped) return;  // it takes the focus when it is mapped
  XSetInputFocus(display_, it->second.xid, RevertToParent, CurrentTime);
  XFlush(display_);
}

// ---- Pointer, capture, bell -------------------------------------------------------------

void X11Driver::SetPointer(const Picture* pointer) {
  // A core cursor of two colours: dark pixels black, light ones white,
  // inverting ones black; transparent ones show what is below.
  Cursor cursor = 0;
  // Without a pointer the cursor is one pixel with an empty mask, so nothing is visible.
  const int cx = pointer ? pointer->cx : 1, cy = pointer ? pointer->cy : 1;
  // One bit a pixel, in rows of whole bytes: a width of 9 needs 2 bytes.
  const int stride = (cx + 7) / 8;
  std::vector<char> source(size_t(stride) * cy, 0), mask(size_t(stride) * cy, 0);
  for (int y = 0; pointer && y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      const ULONG pixel = pointer->pixels[y * cx + x];
      const bool invert = pixel == Picture::kInvert;
      // The top byte is the opacity. Less than half leaves the mask bit clear, and the pixel shows
      // what is below.
      if (!invert && (pixel >> 24) < 0x80) continue;
      // The sum of the three colours is compared with 384: pure blue gives 255 and turns black,
      // 0xFF8080 gives 511 and turns white.
      const int luminance = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      // The lowest bit is the leftmost pixel, as XCreateBitmapFromData expects: x 9 sets bit 1 of
      // the row's second byte.
      mask[y * stride + x / 8] |= char(1 << (x % 8));
      if (invert || luminance < 3 * 0x80) source[y * stride + x / 8] |= char(1 << (x % 8));
    }
  Pixmap sourceBits = XCreateBitmapFromData(display_, root_, source.data(), cx, cy);
  Pixmap maskBits = XCreateBitmapFromData(display_, root_, mask.data(), cx, cy);
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  // PM counts the hot spot from the bottom and X from the top: in a pointer 32 high, 0 becomes 31.
  // A set source bit takes the first colour, black.
  cursor = XCreatePixmapCursor(display_, sourceBits, maskBits, &black, &white,
                               pointer ? pointer->xHotspot : 0, pointer ? cy - 1 - pointer->yHotspot : 0);
  XFreePixmap(display_, sourceBits);
  XFreePixmap(display_, maskBits);
  std::lock_guard guard(lock_);
  // Windows that exist get the cursor here; those created later start with cursor_.
  for (const auto& [hwnd, window] : windows_) XDefineCursor(display_, window.xid, cursor);
  if (cursor_) XFreeCursor(display_, cursor_);
  cursor_ = cursor;
  XFlush(display_);
}

void X11Driver::SetCapture(HWND top) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(top);
  // A handle that is not in the table, such as a null one, ends the capture.
  if (it == windows_.end()) {
    XUngrabPointer(display_, CurrentTime);
  } else {
    // False reports the pointer's events relative to this window wherever the pointer is, also
    // over other windows. Asynchronous modes keep events flowing during the grab.
    XGrabPointer(display_, it->second.xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  }
  XFlush(display_);
}

void X11Driver::Beep() {
  XBell(display_, 0);
  XFlush(display_);
}

// ---- Clipboard ------------------------------------------------------------------------

void X11Driver::SetClipboardText(const std::string& utf8) {
  std::lock_guard guard(lock_);
  // The server gets no text, only the name of the owner. The text stays here, and
  // SelectionRequested hands it out whenever another client asks.
  clipboard_ = utf8;
  clipboardOwned_ = true;
  XSetSelectionOwner(display_, atoms_.clipboard, selectionWindow_, CurrentTime);
  XSync(display_, False);  // done when the server did it: another client asking next sees it
}

// The selection goes to nobody, even from another client that holds it: PM's
// clipboard is emptied by whoever opens it.
void X11Driver::EmptyClipboard() {
  std::lock_guard guard(lock_);
  clipboard_.clear();
  clipboardOwned_ = false;
  XSetSelectionOwner(display_, atoms_.clipboard, None, CurrentTime);
  XSync(display_, False);
}

std::optional<std::string> X11Driver::ClipboardText() {
  std::unique_lock guard(lock_);
  // The server knows who owns it now: another client may have taken it over
  // before its SelectionClear reached us.
  clipboardOwned_ = clipboardOwned_ && XGetSelectionOwner(display_, atoms_.clipboard) == selectionWindow_;
  // Our own text needs no trip through the server.
  if (clipboardOwned_) return clipboard_;
  // Cleared before the request, so the wait below does not take an earlier answer for this one.
  arrived_.reset();
  arrivedDone_ = false;
  // The owner is asked to write the text into a property of selectionWindow_; the server or the
  // owner then sends SelectionNotify, which ends in SelectionArrived.
  XConvertSelection(display_, atoms_.clipboard, atoms_.utf8String, atoms_.selectionData, selectionWindow_,
                    CurrentTime);
  XFlush(display_);
  // Waiting releases lock_, which SelectionArrived needs to deliver. The reading thread must not
  // call this, since it is the one that brings the answer. After a timeout arrived_ is still
  // empty, and the caller gets no text.
  arrivedWake_.wait_for(guard, kClipboardWait, [this] { return arrivedDone_; });
  return arrived_;
}

namespace {

// STRING is Latin-1: a character it lacks becomes a question mark.
std::string Latin1FromUtf8(std::string_view utf8) {
  std::string latin1;
  // U+00E9 becomes the byte 0xE9; U+20AC is above the range and becomes a question mark.
  for (char32_t c : CharactersOfUtf8(utf8)) latin1 += c < 0x100 ? static_cast<char>(c) : '?';
  return latin1;
}

}  // namespace

void X11Driver::SelectionRequested(const XSelectionRequestEvent& request) {
  // The cleared reply has no property, which means a refusal. It is sent in every case, because
  // the asking client waits for one.
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // Older clients name no property; by convention the target then serves as its name.
  const Atom property = request.property ? request.property : request.target;
  {
    std::lock_guard guard(lock_);
    if (request.selection == atoms_.clipboard && clipboardOwned_) {
      // The asker wants to know which forms are on offer; the list must match the targets the next
      // branch serves.
      if (request.target == atoms_.targets) {
        const Atom targets[] = {atoms_.targets, atoms_.utf8String, XA_STRING};
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
        reply.xselection.property = property;
      } else if (request.target == atoms_.utf8String || request.target == XA_STRING) {
        const std::string text = request.target == XA_STRING ? Latin1FromUtf8(clipboard_) : clipboard_;
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.xselection.property = property;
      }
    }
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

void X11Driver::SelectionArrived(const XSelectionEvent& event) {
  std::optional<std::string> text;
  // No property means that nobody owns the selection or that the owner cannot give UTF-8.
  if (event.property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts units of four bytes, so the limit is 64 MiB. True deletes the property
    // once it is read to the end, which leaves it free for the next transfer.
    if (XGetWindowProperty(display_, selectionWindow_, event.property, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        format == 8)
      text = std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
  }
  std::lock_guard guard(lock_);
  // An empty result is delivered as well, so ClipboardText returns at once instead of waiting out
  // its time.
  arrived_ = std::move(text);
  arrivedDone_ = true;
  arrivedWake_.notify_all();
}

// ---- Events ---------------------------------------------------------------------------

bool X11Driver::Find(::Window xid, HWND* hwnd, TopWindow** window) {
  auto it = hwndOf_.find(xid);
  if (it == hwndOf_.end()) return false;
  *hwnd = it->second;
  *window = &windows_.at(it->second);
  return true;
}

void X11Driver::Read() {
  for (;;) {
    XEvent event;
    // Blocks without the lock, so callers can work while no event comes.
    XNextEvent(display_, &event);  // the I/O error handler ends the process when the server goes
    // The input method takes the presses of a sequence it composes and puts
    // back a press of no key (key code 0) with the text that came of it.
    const unsigned keycode = event.type == KeyPress ? event.xkey.keycode : 0;
    bool taken;
    {
      std::lock_guard guard(lock_);  // its input contexts go with their windows
      taken = XFilterEvent(&event, None);
    }
    // Remembers presses the input method kept, so that Key can drop their releases too: PM would
    // otherwise see a key go up that never went down. The set is used on this thread alone.
    if (taken && keycode) keysTaken_.insert(keycode);
    if (!taken) Dispatch(event);
  }
}

void X11Driver::Dispatch(XEvent& event) {
  // The event's code is known only at run time, so it cannot be a case of the switch below.
  if (randrEvent_ >= 0 && event.type == randrEvent_ + RRScreenChangeNotify) {
    // Brings Xlib's own record of the screen's size up to date.
    XRRUpdateConfiguration(&event);
    const auto& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
    ScreenChanged(change.width, change.height);
    return;
  }
  switch (event.type) {
    case Expose: {
      std::lock_guard guard(lock_);
      HWND hwnd;
      TopWindow* window;
      if (!Find(event.xexpose.window, &hwnd, &window)) return;
      Event exposed{Event::Type::kExpose, hwnd};
      // This rectangle stays in X's terms, relative to the window with y from the top, unlike the
      // geometry of a kConfigure event.
      exposed.at = Geometry{event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height};
      Post(exposed);
      return;
    }
    case ConfigureNotify:
      Configured(event.xconfigure);
      return;
    case ReparentNotify:
      Reparented(event.xreparent);
      return;
    case KeyPress:
    case KeyRelease:
      Key(event.xkey, event.type == KeyPress);
      return;
    case ButtonPress:
    case ButtonRelease:
      Button(event.xbutton, event.type == ButtonPress);
      return;
    case MotionNotify:
      Motion(event.xmotion);
      return;
    case FocusIn:
    case FocusOut: {
      const XFocusChangeEvent& focus = event.xfocus;
      // A keyboard grab, or a focus change that only concerns the pointer or a child window, does
      // not change which window is active.
      if (focus.detail == NotifyPointer || focus.detail == NotifyInferior || focus.mode == NotifyGrab ||
          focus.mode == NotifyUngrab)
        return;
      std::lock_guard guard(lock_);
      HWND hwnd;
      TopWindow* window;
      if (!Find(focus.window, &hwnd, &window)) return;
      // The input context must follow the focus, or the input method would go on composing for the
      // wrong window.
      if (window->ic) (event.type == FocusIn ? XSetICFocus : XUnsetICFocus)(window->ic);
      Event changed{Event::Type::kFocus, hwnd};
      changed.down = event.type == FocusIn;
      Post(changed);
      return;
    }
    case DestroyNotify: {
      std::lock_guard guard(lock_);
      HWND hwnd;
      TopWindow* window;
      if (!Find(event.xdestroywindow.window, &hwnd, &window)) return;  // ours went through DestroyWindow
      // Find has copied the handle, so it is still good for the kGone event after the entry is
      // gone.
      Forget(windows_.find(hwnd));
      Post(Event{Event::Type::kGone, hwnd});
      return;
    }
    case MapNotify:
    case UnmapNotify:
      Mapped(event.type == MapNotify ? event.xmap.window : event.xunmap.window, event.type == MapNotify);
      return;
    case PropertyNotify:
      PropertyChanged(event.xproperty);
      return;
    case ClientMessage: {
      const XClientMessageEvent& message = event.xclient;
      if (message.message_type != atoms_.wmProtocols ||
          static_cast<Atom>(message.data.l[0]) != atoms_.wmDeleteWindow)
        return;
      // Closing is only announced; the window stays until PM calls DestroyWindow.
      std::lock_guard guard(lock_);
      HWND hwnd;
      TopWindow* window;
      if (Find(message.window, &hwnd, &window)) Post(Event{Event::Type::kClose, hwnd});
      return;
    }
    case SelectionRequest:
      SelectionRequested(event.xselectionrequest);
      return;
    case SelectionClear: {
      std::lock_guard guard(lock_);
      // Another client has taken the clipboard. The old text is kept but no longer offered.
      if (event.xselectionclear.selection == atoms_.clipboard) clipboardOwned_ = false;
      return;
    }
    case SelectionNotify:
      SelectionArrived(event.xselection);
      return;
    default:
      return;
  }
}

// The windows stay where they are on the screen; PM counts y from the
// screen's bottom, so each one's y moves with the screen's height.
void X11Driver::ScreenChanged(int cx, int cy) {
  std::lock_guard guard(lock_);
  // Taken before the new height is stored. From 1080 to 1200 it is 120: a window at y 100 moves to
  // 220 and its top stays where it was on the screen.
  const LONG dy = cy - screenCy_.load();
  screenCx_ = cx;
  screenCy_ = cy;
  // Posted before the moves, so the receiver hears of the new screen first and then of the
  // positions that refer to it.
  Post(Event{Event::Type::kScreen});
  if (!dy) return;
  for (auto& [hwnd, window] : windows_) {
    window.at.y += dy;
    Event moved{Event::Type::kConfigure, hwnd};
    moved.at = window.at;
    Post(moved);
  }
}

void X11Driver::Configured(const XConfigureEvent& event) {
  // The reading thread also gets the events of window managers' frames, which Reparented selected.
  // The helpers called here take lock_ themselves, so it must not be held.
  if (const ::Window framed = ClientOfFrame(event.window)) {
    MovedWithFrame(framed);
    return;
  }
  // An event sent by the window manager already has coordinates of the root window and is taken as
  // it is.
  int x = event.x, y = event.y;
  if (!event.send_event) {  // relative to the parent, which a window manager may have put around it
    ::Window child;
    XTranslateCoordinates(display_, event.window, root_, 0, 0, &x, &y, &child);
  }
  Placed(event.window, x, y, event.width, event.height);
}

void X11Driver::Reparented(const XReparentEvent& event) {
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  if (!Find(event.window, &hwnd, &window)) return;
  // A parent other than the root is the window manager's frame. When it moves, the window keeps
  // its place inside it, and the server reports no move of the window itself.
  window->frame = event.parent == root_ ? 0 : event.parent;
  // Its moves are the frame's to tell; a frame already gone fails quietly.
  if (window->frame) XSelectInput(display_, window->frame, StructureNotifyMask);
}

::Window X11Driver::ClientOfFrame(::Window frame) {
  std::lock_guard guard(lock_);
  // Windows without a frame have 0 here, which no event's window equals, so they are not matched.
  for (const auto& [hwnd, window] : windows_)
    if (window.frame == frame) return window.xid;
  return 0;
}

void X11Driver::MovedWithFrame(::Window xid) {
  Geometry size;
  {
    std::lock_guard guard(lock_);
    HWND hwnd;
    TopWindow* window;
    if (!Find(xid, &hwnd, &window)) return;
    // A frame's size is not the window's, so the known size is kept and only the position is asked
    // for.
    size = window->at;
  }
  int x = 0, y = 0;
  ::Window child;
  if (XTranslateCoordinates(display_, xid, root_, 0, 0, &x, &y, &child)) Placed(xid, x, y, size.cx, size.cy);
}

void X11Driver::Placed(::Window xid, int x, int y, int cx, int cy) {
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  if (!Find(xid, &hwnd, &window)) return;
  // Turns X's top edge into PM's bottom edge: on a screen 1080 high, y 100 with a height of 300
  // becomes 680.
  const Geometry at{x, screenCy_.load() - (y + cy), cx, cy};
  if (at == window->at) return;  // where PM put it
  window->at = at;
  Event moved{Event::Type::kConfigure, hwnd};
  moved.at = at;
  Post(moved);
}

KeySym X11Driver::LookUp(XIC ic, XKeyEvent& event, std::u32string* text) {
  KeySym sym = NoSymbol;
  if (!ic) {
    char bytes[16];
    XLookupString(&event, bytes, sizeof bytes, &sym, nullptr);
    // Without a context only the keysym is used; the character then comes from CharacterOf.
    return sym;
  }
  std::string utf8(64, '\0');
  Status status;
  int n = Xutf8LookupString(ic, &event, utf8.data(), static_cast<int>(utf8.size()), &sym, &status);
  // The call then returns the size it needs, and a second call with the same event fetches the
  // whole text.
  if (status == XBufferOverflow) {
    utf8.resize(n);
    n = Xutf8LookupString(ic, &event, utf8.data(), static_cast<int>(utf8.size()), &sym, &status);
  }
  // The status tells which of the two results is valid; the other must not be read.
  if (status == XLookupChars || status == XLookupBoth) *text = CharactersOfUtf8(std::string_view(utf8.data(), n));
  if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
  return sym;
}

void X11Driver::Key(const XKeyEvent& event, bool down) {
  XKeyEvent copy = event;
  KeySym sym;
  std::u32string text;
  HWND hwnd;
  bool wasDown;
  {
    std::lock_guard guard(lock_);
    TopWindow* window;
    if (!Find(event.window, &hwnd, &window)) return;
    sym = LookUp(down ? window->ic : nullptr, copy, &text);  // a release has no text of an input method
    // Key code 0 is text from the input method: no key of its own goes down.
    if (!down && keysTaken_.erase(event.keycode) && !keysDown_.count(event.keycode)) return;
    // A first press finds no entry, a repeat finds one, and so does the release. Repeats and
    // releases therefore carry KC_PREVDOWN, and the first press does not.
    wasDown = keysDown_.count(event.keycode) > 0;
    if (down && event.keycode) {
      keysDown_[event.keycode] = event.window;
      // This press got through, so its release must too; an old mark from a composed press would
      // swallow it.
      keysTaken_.erase(event.keycode);
    } else if (!down) {
      keysDown_.erase(event.keycode);
    }
  }
  // Key code 38 becomes scan code 30; codes from 136 up have no scan code and give 0.
  Event key{Event::Type::kKey, hwnd};
  key.fs = KeyState(event.state) | (down ? 0 : KC_KEYUP) | (wasDown ? KC_PREVDOWN : 0);
  // X's key codes are the kernel's plus 8, and those are the PC's scan codes.
  key.scan = event.keycode >= 8 && event.keycode < 8 + 0x80 ? static_cast<UCHAR>(event.keycode - 8) : 0;
  key.vk = VirtualKeyOf(sym);
  // The keysym's own character where it has one (a control key keeps its
  // letter); else the input method's text, a character an event. Control
  // characters come from the keysyms alone (Delete types none in PM).
  key.ch = CharacterOf(sym);
  // Comes before the test below, so that text made of control characters alone counts as none.
  std::erase_if(text, [](char32_t ch) { return ch < 0x20 || ch == 0x7F; });
  // A key without a character, such as an arrow key, is still posted, with ch 0.
  if (key.ch || text.empty()) {
    Post(key);
    return;
  }
  // Two composed characters make two events. Only the first carries the scan code and virtual key,
  // so PM counts one key for the whole text.
  for (size_t i = 0; i < text.size(); ++i) {
    key.ch = text[i];
    Post(key);
    key.scan = 0;
    key.vk = 0;
  }
}

void X11Driver::Button(const XButtonEvent& event, bool down) {
  // X reports a notch of the wheel as a press and release of button 4 or 5.
  const bool wheel = event.button == Button4 || event.button == Button5;
  const int button = wheel ? static_cast<int>(event.button) : PmButton(event.button);
  // A wheel's release is dropped so that a notch gives one event; buttons PM does not have stop
  // here as well.
  if (!button || (wheel && !down)) return;
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  if (!Find(event.window, &hwnd, &window)) return;
  Event pressed{wheel ? Event::Type::kWheel : Event::Type::kButton, hwnd};
  // For a wheel event this stays X's number, 4 or 5, and so tells the direction.
  pressed.button = button;
  pressed.down = down;
  pressed.fs = KeyState(event.state);
  pressed.x = event.x;
  // PM counts y from the window's bottom: at a height of 200, X's 0 becomes 199.
  pressed.y = window->at.cy - 1 - event.y;
  Post(pressed);
}

void X11Driver::Motion(XMotionEvent event) {
  // Motions already queued for this window are skipped and only the latest is posted, so a slow
  // receiver does not lag behind the pointer.
  XEvent later;
  while (XCheckTypedWindowEvent(display_, event.window, MotionNotify, &later)) event = later.xmotion;
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  if (!Find(event.window, &hwnd, &window)) return;
  Event moved{Event::Type::kMotion, hwnd};
  moved.fs = KeyState(event.state);
  moved.x = event.x;
  moved.y = window->at.cy - 1 - event.y;
  Post(moved);
}

void X11Driver::Mapped(::Window xid, bool mapped) {
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  if (!Find(xid, &hwnd, &window)) return;
  // Present and SetActive go by this flag, which follows the server's word and not PM's request.
  window->mapped = mapped;
  // The wish is not cleared, so the window takes the focus again if it is unmapped and mapped once
  // more.
  if (mapped && wantFocus_ == hwnd) {
    XSetInputFocus(display_, xid, RevertToParent, CurrentTime);
    XFlush(display_);
  }
}

void X11Driver::PropertyChanged(const XPropertyEvent& event) {
  if (event.atom != atoms_.wmState && event.atom != atoms_.netWmState) return;
  // Xlib returns values of format 32 as longs. A property that is missing or of another type
  // leaves the list empty, which counts as not set.
  auto atomsOf = [&](Atom property, Atom type, std::vector<long>* values) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, event.window, property, 0, 64, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        format == 32)
      values->assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
  };
  // Both properties are read afresh whichever one changed, since the state depends on the two
  // together; this happens before the lock, as each read waits for the server.
  std::vector<long> wmState, netState;
  atomsOf(atoms_.wmState, atoms_.wmState, &wmState);
  atomsOf(atoms_.netWmState, XA_ATOM, &netState);
  const bool iconic = !wmState.empty() && wmState[0] == IconicState;
  // Maximised in one direction only counts as normal.
  const bool maximized =
      std::count(netState.begin(), netState.end(), static_cast<long>(atoms_.netWmStateMaximizedVert)) &&
      std::count(netState.begin(), netState.end(), static_cast<long>(atoms_.netWmStateMaximizedHorz));
  // Minimised comes first, because a window can keep its maximised atoms while it is iconified.
  const ShowState state = iconic ? ShowState::kMinimized : maximized ? ShowState::kMaximized : ShowState::kNormal;
  std::lock_guard guard(lock_);
  HWND hwnd;
  TopWindow* window;
  // A state that PM set itself is already recorded and causes no event.
  if (!Find(event.window, &hwnd, &window) || window->state == state) return;
  window->state = state;
  Event changed{Event::Type::kState, hwnd};
  changed.state = state;
  Post(changed);
}

}  // namespace display::x11

// The C name and default visibility let a program that loads this library at run time find the
// function by name. It returns null when Open fails, with the reason in why.
extern "C" __attribute__((visibility("default"))) display::Driver* PmCreateDisplayDriver(display::Events* events,
                                                                                         std::string* why) {
  return display::x11::X11Driver::Open(events, why);
}
