#include "runsignal.h"

#include <atomic>
#include <mutex>

#include "programstate.h"
#include "settings/settingswindow.h"

namespace {

std::atomic<ULONG> g_ulSignal{0};
std::mutex g_queueLock;  // the handler runs on the platform's signal thread
HMQ g_hmqRun = NULLHANDLE;

void EndRequest(ULONG ulKind) {
  std::lock_guard guard(g_queueLock);
  if (g_ulSignal == 0) g_ulSignal = ulKind;
  if (g_hmqRun) WinPostQueueMsg(g_hmqRun, WM_QUIT, nullptr, nullptr);
}

ULONG APIENTRY SignalHandler(PEXCEPTIONREPORTRECORD pReport, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD,
                             PVOID) {
  if (pReport->ExceptionNum != XCPT_SIGNAL) return XCPT_CONTINUE_SEARCH;
  if (programState.hwndSettingsFrame)
    WinPostMsg(programState.hwndSettingsFrame, WMU_CLOSE, nullptr, nullptr);
  else
    EndRequest(pReport->ExceptionInfo[0]);
  return XCPT_CONTINUE_EXECUTION;
}

}  // namespace

RunSignalHandler::RunSignalHandler() : registration_{nullptr, SignalHandler} {
  DosSetExceptionHandler(&registration_);
}

RunSignalHandler::~RunSignalHandler() { DosUnsetExceptionHandler(&registration_); }

void SetRunQueue(HMQ hmq) {
  std::lock_guard guard(g_queueLock);
  g_hmqRun = hmq;
  if (hmq && g_ulSignal) WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);
}

ULONG RunEndedBySignal() { return g_ulSignal; }
