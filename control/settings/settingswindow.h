// The settings window: a frame whose client is the settings notebook.
#pragma once

#include "os2.h"
#include "profiledata.h"

#define WMU_CLOSE 0x2001

// Creates the window, runs the program's message loop until WM_QUIT and
// destroys the window. FALSE when the frame or its notebook could not be
// created (the window manager's last error tells why).
BOOL RunSettingsWindow(HAB hab, PQMSG pqmsg, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame);
