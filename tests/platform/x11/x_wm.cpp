#include "x_wm.h"

#include <X11/Xlib.h>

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
