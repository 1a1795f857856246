#include "settings_script.h"

#include <utility>

#include "settings/settingswindow.h"

namespace {

constexpr ULONG kScriptTimer = 1;
constexpr ULONG kTick = 20;
constexpr char kDriverClass[] = "TestScript";

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  int ticks = 0;
  int mostTicks = 0;
  HWND* phwndFrame = nullptr;
  bool timedOut = false;
};
Script* g_script = nullptr;

MRESULT EXPENTRY ScriptProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_TIMER || !g_script) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  Script& script = *g_script;
  if (++script.ticks > script.mostTicks && !script.timedOut) {
    script.timedOut = true;
    WinPostMsg(*script.phwndFrame, WMU_CLOSE, nullptr, nullptr);
  }
  if (script.next < script.steps.size() && script.steps[script.next]()) ++script.next;
  return nullptr;
}

}  // namespace

ScriptRun RunSettingsScript(HAB hab, HMODULE hmodResource, ProfileData* pData, HWND* phwndFrame,
                            std::vector<Step> steps, int mostTicks) {
  WinRegisterClass(hab, kDriverClass, ScriptProc, 0, 0);
  Script script{std::move(steps), 0, 0, mostTicks, phwndFrame};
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
