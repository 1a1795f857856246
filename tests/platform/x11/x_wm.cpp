#include "x_wm.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <functional>

namespace {

// The first event of the connection that wanted says yes to, into event;
// false when none came within timeout.
bool NextEvent(Display* dpy, std::chrono::seconds timeout, const std::function<bool(const XEvent&)>& wanted,
               XEvent& event) {
  for (const auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
    if (!XPending(dpy)) {
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    XNextEvent(dpy, &event);
    if (wanted(event)) return true;
  }
  return false;
}

}  // namespace

bool SendDeleteWindow(const std::string& display, const std::string& window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = std::stoul(window);
  message.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, message.xclient.window, False, NoEventMask, &message);
  XCloseDisplay(dpy);
  return true;
}

MapWatch::MapWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

MapWatch::~MapWatch() {
  if (display_) XCloseDisplay(display_);
}

int MapWatch::Maps() {
  XSync(display_, False);  // what the server did so far has reached us
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify) ++maps_;
  }
  return maps_;
}

std::optional<std::string> ClipboardUtf8(const std::string& display) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return std::nullopt;
  const Window requestor = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const Atom property = XInternAtom(dpy, "CLIPBOARD_TEST", False);
  XConvertSelection(dpy, clipboard, utf8, property, requestor, CurrentTime);
  XFlush(dpy);
  std::optional<std::string> text;
  XEvent event;
  if (NextEvent(dpy, std::chrono::seconds(5), [](const XEvent& e) { return e.type == SelectionNotify; }, event) &&
      event.xselection.property != None) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        format == 8)
      text = std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
  }
  XCloseDisplay(dpy);
  return text;
}

BellWatch::BellWatch(const std::string& display) {
  int error, major = XkbMajorVersion, minor = XkbMinorVersion, reason;
  display_ = XkbOpenDisplay(const_cast<char*>(display.c_str()), &xkbEvent_, &error, &major, &minor, &reason);
  if (!display_) return;
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display_, False);
}

BellWatch::~BellWatch() {
  if (display_) XCloseDisplay(display_);
}

void BellWatch::RingNamed(const std::string& name) {
  XkbBell(display_, None, 0, XInternAtom(display_, name.c_str(), False));
  XSync(display_, False);
}

std::optional<std::string> BellWatch::Next() {
  XEvent event;
  const auto isBell = [this](const XEvent& e) {
    return e.type == xkbEvent_ && reinterpret_cast<const XkbEvent&>(e).any.xkb_type == XkbBellNotify;
  };
  if (!NextEvent(display_, std::chrono::seconds(10), isBell, event)) return std::nullopt;
  const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
  if (xkb.bell.name == None) return std::string();
  char* name = XGetAtomName(display_, xkb.bell.name);
  std::string named = name ? name : "";
  if (name) XFree(name);
  return named;
}

namespace {

// Ignores the error of a request on a window that is not (or no longer)
// shown, for the call it is made around.
class IgnoredErrors {
 public:
  IgnoredErrors() : previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
  ~IgnoredErrors() { XSetErrorHandler(previous_); }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  XErrorHandler previous_;
};

}  // namespace

std::optional<std::vector<unsigned long>> ShownPixels(const std::string& display, const std::string& window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return std::nullopt;
  std::optional<std::vector<unsigned long>> pixels;
  {
    IgnoredErrors ignored;
    const ::Window xid = std::stoul(window);
    XWindowAttributes attributes{};
    XImage* image = XGetWindowAttributes(dpy, xid, &attributes) && attributes.map_state == IsViewable
                        ? XGetImage(dpy, xid, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
      pixels.emplace();
      for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) pixels->push_back(XGetPixel(image, x, y) & 0xFFFFFF);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(dpy);
  return pixels;
}

std::vector<std::string> StackingOrder(const std::string& display) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return {};
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  std::vector<std::string> order;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n; ++i) order.push_back(std::to_string(children[i]));
  if (children) XFree(children);
  XCloseDisplay(dpy);
  return order;
}
