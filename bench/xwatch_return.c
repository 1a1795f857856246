/* An event-driven answerer of message boxes, as an X client would write one:
 * it watches the root window for new top-level windows (SubstructureNotify)
 * and, once a window named TITLE is mapped and has the input focus, types
 * Return into it with XTest. With --map it types as soon as the window is
 * mapped: on a desktop without a window manager no window is given the
 * focus, and the key goes to the window under the pointer. Prints "ready"
 * when it watches; runs until killed. Usage: xwatch_return [--map] TITLE */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <string.h>

static int Named(Display* dpy, Window window, const char* title) {
  char* name = NULL;
  int same = XFetchName(dpy, window, &name) && name && strcmp(name, title) == 0;
  if (name) XFree(name);
  return same;
}

static int Focused(Display* dpy, Window window) {
  Window focus;
  int revert;
  XGetInputFocus(dpy, &focus, &revert);
  return focus == window;
}

int main(int argc, char** argv) {
  const int onMap = argc == 3 && strcmp(argv[1], "--map") == 0;
  if (argc != 2 + onMap) {
    fprintf(stderr, "usage: %s [--map] TITLE\n", argv[0]);
    return 2;
  }
  const char* title = argv[argc - 1];
  Display* dpy = XOpenDisplay(NULL);
  int event, error, major, minor;
  if (!dpy || !XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
    fprintf(stderr, "%s: no display with XTest\n", argv[0]);
    return 1;
  }
  const KeyCode ret = XKeysymToKeycode(dpy, XK_Return);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  printf("ready\n");
  fflush(stdout);
  Window answered = None;
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    Window target = None;
    if (ev.type == CreateNotify) {
      /* Its focus changes tell when it can take the key. */
      XSelectInput(dpy, ev.xcreatewindow.window, FocusChangeMask);
    } else if (ev.type == MapNotify && (onMap || Focused(dpy, ev.xmap.window))) {
      target = ev.xmap.window; /* focused before our selection took effect */
    } else if (ev.type == FocusIn) {
      target = ev.xfocus.window;
    } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == answered) {
      answered = None; /* its id may come again */
    }
    if (target == None || target == answered || !Named(dpy, target, title)) continue;
    answered = target;
    XTestFakeKeyEvent(dpy, ret, True, CurrentTime);
    XTestFakeKeyEvent(dpy, ret, False, CurrentTime);
    XFlush(dpy);
  }
}
