// The settings window run by a script of steps, as a user would work it:
// each step is called on the ticks of a timer until it answers true. A
// script that hangs closes the window in the end, so that no test waits for
// nobody.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "os2.h"
#include "profiledata.h"

using Step = std::function<bool()>;

struct ScriptRun {
  bool fRan = false;       // RunSettingsWindow reported success
  bool timedOut = false;   // the script hung and the window was closed
  size_t stepsDone = 0;
  size_t steps = 0;
};

// Runs the settings window until it closes, with the steps called on ticks
// of 20 ms, a step that is done followed by the next as soon as the window
// has handled what it set off; after mostTicks times 20 ms the window is
// closed as a signal closes it. The frame's handle is at *phwndFrame while
// the window runs.
ScriptRun RunSettingsScript(HAB hab, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame,
                            std::vector<Step> steps, int mostTicks);
