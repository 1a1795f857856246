#include "settings_script.h"

#include <chrono>
#include <utility>

#include "settings/settingswindow.h"

namespace {

constexpr ULONG kScriptTimer = 1;
constexpr ULONG kTick = 20;
constexpr char kDriverClass[] = "TestScript";

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  std::chrono::steady_clock::time_point end;
  HWND* phwndFrame = nullptr;
  bool timedOut = false;
};
Script* g_script = nullptr;

// A step that is done lets the next one come with the next timer message
// that is due at once: a timer message comes only when nothing else waits,
// so whatever the step set off in the window has been handled by then, as
// after a whole tick, and a script of many quick steps does not wait a tick
// for each. A step that is not done yet is asked again a tick later.
MRESULT EXPENTRY ScriptProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_TIMER || !g_script) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  Script& script = *g_script;
  if (std::chrono::steady_clock::now() > script.end && !script.timedOut) {
    script.timedOut = true;
    WinPostMsg(*script.phwndFrame, WMU_CLOSE, nullptr, nullptr);
  }
  const bool done = script.next < script.steps.size() && script.steps[script.next]();
  if (done) ++script.next;
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kScriptTimer, done ? 0 : kTick);
  return nullptr;
}

}  // namespace

ScriptRun RunSettingsScript(HAB hab, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame,
                            std::vector<Step> steps, int mostTicks) {
  WinRegisterClass(hab, kDriverClass, ScriptProc, 0, 0);
  Script script{std::move(steps), 0, std::chrono::steady_clock::now() + std::chrono::milliseconds(kTick) * mostTicks,
                phwndFrame};
  g_script = &script;
  const HWND driver =
      WinCreateWindow(HWND_OBJECT, kDriverClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
  WinStartTimer(hab, driver, kScriptTimer, kTick);
  QMSG qmsg;
  ScriptRun run;
  run.fRan = RunSettingsWindow(hab, &qmsg, hmodResource, pData, phwndFrame) != FALSE;
  WinDestroyWindow(driver);
  g_script = nullptr;
  run.timedOut = script.timedOut;
  run.stepsDone = script.next;
  run.steps = script.steps.size();
  return run;
}
