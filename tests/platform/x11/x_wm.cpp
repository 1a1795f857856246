/*
 * Talks to an X server as a client of its own, to send window manager requests, read window state
 * and watch or serve what other clients do. The free functions that take a display name open and
 * close their connections within the call, while the three classes keep one from constructor to
 * destructor. Window ids travel as decimal text, so an id from StackingOrder can go straight into
 * the functions that take a window. A display that can't be opened gives false, nullopt or an
 * empty list. The Xlib error handler is shared by the whole process, and SetScreenSize and
 * ShownPixels swap it for a short time.
 */
#include "x_wm.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <functional>

namespace {

// The first event of the connection that wanted says yes to, into event;
// false when none came within timeout.
bool NextEvent(Display* dpy, std::chrono::seconds timeout, const std::function<bool(const XEvent&)>& wanted,
               XEvent& event) {
  // XPending comes before poll because Xlib may already hold events it read from the socket, and
  // poll alone would sleep through those. Events that wanted turns down are taken off the queue
  // and lost to later calls. The poll of 100 ms bounds how far past the deadline the wait can run.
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

// True means the message went out, not that the window closed: the client may ask its user first
// or ignore it. With NoEventMask the server delivers the event to the client that created the
// window, whatever events that client selected.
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

// A property that doesn't exist comes back as Success with format 0, so it gives nullopt, as one
// of 8 or 16 bit items does. A 32-bit property with no items gives an empty vector instead.
std::optional<std::vector<unsigned long>> CardinalProperty(const std::string& display, const std::string& window,
                                                            const std::string& property) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return std::nullopt;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::optional<std::vector<unsigned long>> values;
  // The length counts units of four bytes, so 1 << 20 reads at most 4 MiB.
  if (XGetWindowProperty(dpy, std::stoul(window), XInternAtom(dpy, property.c_str(), False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      format == 32) {
    // Xlib hands 32-bit items over as longs, their sign extended.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.emplace();
    // Where long has 64 bits, an item of 0xFFFFFFFF arrives as 0xFFFFFFFFFFFFFFFF, and the mask
    // brings it back to 4294967295.
    for (unsigned long i = 0; i < count; ++i) values->push_back(items[i] & 0xFFFFFFFFul);
  }
  if (data) XFree(data);
  XCloseDisplay(dpy);
  return values;
}

// The message names the window but is sent to the root, where the window manager listens through
// the substructure masks. True says only that it was sent; the window manager decides whether and
// when the state changes.
bool RequestMaximized(const std::string& display, const std::string& window, bool maximized) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = std::stoul(window);
  message.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
  // Both directions go in one message, so the window manager can treat them as a single change.
  message.xclient.data.l[1] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  message.xclient.data.l[2] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  message.xclient.data.l[3] = 2;  // from a pager: the user's own request
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XCloseDisplay(dpy);
  return true;
}

// The XSync makes sure the server has the event selection before the constructor returns, so a
// window mapped right afterwards is counted. The root's substructure events cover its direct
// children only, not windows nested deeper.
MapWatch::MapWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

MapWatch::~MapWatch() {
  if (display_) XCloseDisplay(display_);
}

// Returns the total since construction, not since the last call: after two maps it gives 2, and
// after one more 3. Needs a display that opened.
int MapWatch::Maps() {
  XSync(display_, False);  // what the server did so far has reached us
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify) ++maps_;
  }
  return maps_;
}

// The clipboard's owner converts the content to target, writes it to a property on our window and
// reports with SelectionNotify. The result is nullopt when no answer comes within five seconds,
// when the owner refuses, or when the data is neither 8-bit nor a list of atoms. Atoms come back
// as names with a space after each, so the targets of a ClipboardOwner read "TARGETS UTF8_STRING
// ".
std::optional<std::string> ClipboardAs(const std::string& display, const std::string& target) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return std::nullopt;
  // Never mapped; it exists only to carry the property the owner writes to.
  const Window requestor = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom property = XInternAtom(dpy, "CLIPBOARD_TEST", False);
  XConvertSelection(dpy, clipboard, XInternAtom(dpy, target.c_str(), False), property, requestor, CurrentTime);
  XFlush(dpy);
  std::optional<std::string> value;
  XEvent event;
  // A property of None in the notification is how the owner says it can't supply the target.
  if (NextEvent(dpy, std::chrono::seconds(5), [](const XEvent& e) { return e.type == SelectionNotify; }, event) &&
      event.xselection.property != None) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success) {
      // The length comes from count, so zero bytes within the data are kept.
      if (format == 8) value = std::string(reinterpret_cast<char*>(data), count);
      if (format == 32 && type == XA_ATOM) {
        value.emplace();
        for (unsigned long i = 0; i < count; ++i) {
          char* name = XGetAtomName(dpy, reinterpret_cast<const Atom*>(data)[i]);
          *value += std::string(name ? name : "?") + " ";
          if (name) XFree(name);
        }
      }
    }
    if (data) XFree(data);
  }
  XCloseDisplay(dpy);
  return value;
}

// The selection is taken and synced before the thread starts, so another client can ask for the
// text once the constructor returns. From then on the thread uses the connection, until the
// destructor has joined it.
ClipboardOwner::ClipboardOwner(const std::string& display, const std::string& utf8)
    : display_(XOpenDisplay(display.c_str())), text_(utf8) {
  if (!display_) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
  XSync(display_, False);
  thread_ = std::thread([this] { Serve(); });
}

// The order matters: the thread must have left Serve before the connection it polls is closed.
// Closing also destroys the window, which gives up the clipboard.
ClipboardOwner::~ClipboardOwner() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) XCloseDisplay(display_);
}

void ClipboardOwner::Serve() {
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const Atom targets = XInternAtom(display_, "TARGETS", False);
  while (!stop_) {
    if (!XPending(display_)) {
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 50);  // a while, to see stop_ soon after the owner goes
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // Zeroed, so the property stays None for a target not handled below, which tells the requestor
    // no. The reply is sent in either case, or the requestor would wait for its timeout.
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    if (request.target == targets) {
      // Xlib takes 32-bit items as longs, which is what Atom is, so the array can be passed as it
      // stands.
      const Atom offered[] = {targets, utf8};
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
      reply.xselection.property = request.property;
    } else if (request.target == utf8) {
      XChangeProperty(display_, request.requestor, request.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
      reply.xselection.property = request.property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }
}

// The result is judged by the size a fresh connection reports, not by whether the requests
// succeeded. It is therefore also true when the screen had that size already, even if RandR is too
// old to change it.
bool SetScreenSize(const std::string& display, int cx, int cy) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  int event, error, major, minor;
  // Setting CRTCs and the screen size needs RandR 1.2: 1.1 is passed over, while 1.2 and 2.0 go
  // on.
  if (XRRQueryExtension(dpy, &event, &error) && XRRQueryVersion(dpy, &major, &minor) &&
      (major > 1 || minor >= 2)) {
    const Window root = DefaultRootWindow(dpy);
    const int screen = DefaultScreen(dpy);
    // The size in millimetres keeps the resolution the screen had.
    const int mmCx = DisplayWidthMM(dpy, screen) * cx / DisplayWidth(dpy, screen);
    const int mmCy = DisplayHeightMM(dpy, screen) * cy / DisplayHeight(dpy, screen);
    // A size the server refuses is an error that Xlib's own handler ends the process for.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XRRScreenResources* resources = XRRGetScreenResources(dpy, root);
    // The monitor goes off, as a screen smaller than its mode is refused, and
    // comes on again where it has a mode of the new size.
    XGrabServer(dpy);
    // The server is grabbed so that no other client's requests are handled while the monitors are
    // off.
    for (int i = 0; i < resources->ncrtc; ++i)
      XRRSetCrtcConfig(dpy, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize(dpy, root, cx, cy, mmCx, mmCy);
    // The first mode of exactly this size goes to the first CRTC with the outputs listed. Without
    // such a mode the CRTCs stay off, though the screen may still have taken the new size.
    for (int i = 0; i < resources->nmode && resources->ncrtc > 0; ++i)
      if (static_cast<int>(resources->modes[i].width) == cx && static_cast<int>(resources->modes[i].height) == cy) {
        XRRSetCrtcConfig(dpy, resources, resources->crtcs[0], CurrentTime, 0, 0, resources->modes[i].id, RR_Rotate_0,
                         resources->outputs, resources->noutput);
        break;
      }
    XUngrabServer(dpy);
    // Errors arrive asynchronously, so they are collected here while the ignoring handler is still
    // in place. Restoring the old one first would let a late refusal reach it.
    XSync(dpy, False);
    XRRFreeScreenResources(resources);
    XSetErrorHandler(previous);
  }
  XCloseDisplay(dpy);
  // A new connection learns the size the server has now.
  dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  const bool set = DisplayWidth(dpy, DefaultScreen(dpy)) == cx && DisplayHeight(dpy, DefaultScreen(dpy)) == cy;
  XCloseDisplay(dpy);
  return set;
}

// Opening through Xkb also yields the event code the extension uses on this server, which Next
// needs to recognise a bell.
BellWatch::BellWatch(const std::string& display) {
  int error, major = XkbMajorVersion, minor = XkbMinorVersion, reason;
  display_ = XkbOpenDisplay(const_cast<char*>(display.c_str()), &xkbEvent_, &error, &major, &minor, &reason);
  if (!display_) return;
  // The first mask says which selections to change, the second what to set them to.
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display_, False);
}

BellWatch::~BellWatch() {
  if (display_) XCloseDisplay(display_);
}

// The bell rings on the connection that also listens, so a later Next on the same object can
// return it.
void BellWatch::RingNamed(const std::string& name) {
  XkbBell(display_, None, 0, XInternAtom(display_, name.c_str(), False));
  XSync(display_, False);
}

// Returns one bell per call, in the order they came. The outcomes differ: nullopt means no bell
// within ten seconds, an empty string a bell without a name.
std::optional<std::string> BellWatch::Next() {
  XEvent event;
  const auto isBell = [this](const XEvent& e) {
    // Xkb events share one event code, so the kind has to be read from xkb_type as well.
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
  // Works for requests that wait for their reply, as their errors arrive before the call returns.
  // An error that came after the destructor would go to the restored handler.
  IgnoredErrors() : previous_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
  ~IgnoredErrors() { XSetErrorHandler(previous_); }
  // A copy would put the previous handler back a second time, and too early.
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  XErrorHandler previous_;
};

}  // namespace

// Pixels come row by row from the top left, so (x, y) is at y * width + x. A window that isn't
// viewable or can't be read gives nullopt.
std::optional<std::vector<unsigned long>> ShownPixels(const std::string& display, const std::string& window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return std::nullopt;
  std::optional<std::vector<unsigned long>> pixels;
  {
    IgnoredErrors ignored;
    const ::Window xid = std::stoul(window);
    XWindowAttributes attributes{};
    // The server refuses to read an image from a window that isn't viewable, so that is checked
    // first. The window can still vanish between the two requests, in which case XGetImage returns
    // null.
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

// XQueryTree lists the root's children from bottom to top, so the last entry is the topmost.
// Unmapped children are listed too, and where a window manager puts windows into frames, the frame
// appears instead of the window.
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
