// What a window manager does to a client's window, for the tests (kept
// apart: Xlib's macros and the test framework's names clash).
#pragma once

#include <string>

// Sends WM_DELETE_WINDOW, as a window manager does when the user closes the
// window; false when the display cannot be opened.
bool SendDeleteWindow(const std::string& display, const std::string& window);
