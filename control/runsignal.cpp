/*
 * Turns a signal exception into a close request for the settings window, or into a recorded kind
 * and a WM_QUIT for the run's queue. The handler and the run share that kind and the queue handle
 * under one lock, so signal first or queue first ends alike. A signal passed to the window is not
 * recorded.
 */
#include "runsignal.h"

#include <pthread.h>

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
  // A later signal posts WM_QUIT again but keeps the first kind.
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

void OnBrokenPipe(int) {}

}  // namespace

void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

RunSignalHandler::RunSignalHandler() : registration_{nullptr, SignalHandler} {
  DosSetExceptionHandler(&registration_);
  // Unblocking comes after the registration, because a held signal may arrive at once and must
  // find the handler.
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kRunSignals) sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

RunSignalHandler::~RunSignalHandler() { DosUnsetExceptionHandler(&registration_); }

void SetRunQueue(HMQ hmq) {
  std::lock_guard guard(g_queueLock);
  g_hmqRun = hmq;
  if (hmq && g_ulSignal) WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);
}

ULONG RunEndedBySignal() { return g_ulSignal; }
