// Sending, posting and retrieving messages, and timers.
#include <algorithm>
#include <chrono>

#include "display.h"
#include "paint.h"
#include "pm.h"

namespace pm {
namespace {

using Clock = std::chrono::steady_clock;

ULONG MsgTimeNow() {
  return static_cast<ULONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

bool PassesFilter(const QMSG& qmsg, HWND hwndFilter, ULONG first, ULONG last) {
  if (hwndFilter && !IsDescendant(qmsg.hwnd, hwndFilter)) return false;
  if (first == 0 && last == 0) return true;
  return first <= last ? qmsg.msg >= first && qmsg.msg <= last : qmsg.msg >= first || qmsg.msg <= last;
}

bool TakePosted(Queue* queue, QMSG& out, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  std::lock_guard guard(queue->mutex);
  auto it = std::find_if(queue->posted.begin(), queue->posted.end(),
                         [&](const QMSG& m) { return PassesFilter(m, hwndFilter, first, last); });
  if (it == queue->posted.end()) return false;
  out = *it;
  if (remove) queue->posted.erase(it);
  return true;
}

// A due timer makes one WM_TIMER when nothing else is waiting.
bool TakeTimer(Queue* queue, QMSG& out, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  auto now = Clock::now();
  for (Timer& timer : queue->timers) {
    if (timer.due > now) continue;
    QMSG qmsg{timer.hwnd, WM_TIMER, MPFROMSHORT(timer.id), MPVOID, 0, {0, 0}, 0};
    if (!PassesFilter(qmsg, hwndFilter, first, last)) continue;
    if (remove) timer.due = now + std::chrono::milliseconds(timer.interval);
    out = qmsg;
    return true;
  }
  return false;
}

Clock::time_point NextTimerDue(const Queue* queue) {
  auto next = Clock::time_point::max();
  for (const Timer& timer : queue->timers) next = std::min(next, timer.due);
  return next;
}

// One retrieval step: a posted message; else the display's next input (with
// what the display reported before it), which becomes posted messages for
// the window it goes to now; else a WM_PAINT for a window with something to
// paint, else a due timer. As in PM, input waits while anything is posted,
// so that a program's own reaction to a key comes before the next key.
// Input hooks see every posted and timer message retrieved; one that a hook
// consumes is gone.
bool Retrieve(Queue* queue, QMSG& out, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  for (;;) {
    QMSG qmsg;
    if (!TakePosted(queue, qmsg, hwndFilter, first, last, remove)) {
      if (HandleDisplayEvents(queue)) continue;
      if (TakePaintMessage(queue, out, hwndFilter, first, last)) return true;
      if (!TakeTimer(queue, qmsg, hwndFilter, first, last, remove)) return false;
    }
    if (qmsg.time == 0) qmsg.time = MsgTimeNow();
    if (CallInputHooks(qmsg, remove ? PM_REMOVE : PM_NOREMOVE)) {
      if (!remove) TakePosted(queue, qmsg, hwndFilter, first, last, true);
      continue;
    }
    if (remove) {
      queue->lastMsgPos = qmsg.ptl;
      queue->lastMsgTime = qmsg.time;
    }
    out = qmsg;
    return true;
  }
}

// A key on its way to the window with the focus is first offered as an
// accelerator (WM_TRANSLATEACCEL, up the parents to the frame), which may
// make it a command of its own.
void TranslateAccelerator(QMSG& qmsg) {
  if (qmsg.msg == WM_CHAR && qmsg.hwnd) Send(qmsg.hwnd, WM_TRANSLATEACCEL, &qmsg);
}

Queue* QueueOfWindow(HWND hwnd) {
  std::lock_guard guard(Windows().mutex());
  Window* window = Windows().Find(hwnd == HWND_DESKTOP ? kDesktopHwnd : hwnd);
  return window ? window->queue : nullptr;
}

}  // namespace

MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowOf(hwnd);
  if (!window) return nullptr;
  CallSendMsgHooks(window->hwnd, msg, mp1, mp2);
  return window->pfnwp(window->hwnd, msg, mp1, mp2);
}

bool PostTo(Queue* queue, const QMSG& qmsg) {
  {
    std::lock_guard guard(queue->mutex);
    queue->posted.push_back(qmsg);
  }
  queue->wake.notify_one();
  return true;
}

}  // namespace pm

using namespace pm;

extern "C" {

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return Send(hwnd, msg, mp1, mp2); }

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Safe from any thread: the queue is found and filled under locks.
  Queue* queue = hwnd ? QueueOfWindow(hwnd) : CurrentQueue();
  if (!queue) {
    SetLastError(hwnd ? PMERR_INVALID_HWND : PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  return PostTo(queue, QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Queue* queue = QueueOfHmq(hmq);
  if (!queue) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  return PostTo(queue, QMSG{NULLHANDLE, msg, mp1, mp2, 0, {0, 0}, 0});
}

BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  Queue* queue = CurrentQueue();
  if (!queue || !pqmsg) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  while (!Retrieve(queue, *pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) {
    SyncDisplay(queue);
    TakeIdleScreenshots();
    std::unique_lock lock(queue->mutex);
    auto due = NextTimerDue(queue);
    auto ready = [&] {
      return !queue->displayEvents.empty() ||
             std::any_of(queue->posted.begin(), queue->posted.end(),
                         [&](const QMSG& m) { return PassesFilter(m, hwndFilter, msgFilterFirst, msgFilterLast); });
    };
    if (due == Clock::time_point::max())
      queue->wake.wait(lock, ready);
    else
      queue->wake.wait_until(lock, due, ready);
  }
  TranslateAccelerator(*pqmsg);
  return pqmsg->msg != WM_QUIT;
}

BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
  Queue* queue = CurrentQueue();
  if (!queue || !pqmsg) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  if (Retrieve(queue, *pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fl & PM_REMOVE)) {
    if (fl & PM_REMOVE) TranslateAccelerator(*pqmsg);
    return TRUE;
  }
  SyncDisplay(queue);  // a program that polls is idle too
  return FALSE;
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg || !pqmsg->hwnd) return nullptr;
  Window* window = WindowOf(pqmsg->hwnd);
  if (!window) return nullptr;
  return window->pfnwp(window->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL APIENTRY WinQueryMsgPos(HAB, PPOINTL pptl) {
  Queue* queue = CurrentQueue();
  if (!queue || !pptl) return FALSE;
  *pptl = queue->lastMsgPos;
  return TRUE;
}

ULONG APIENTRY WinQueryMsgTime(HAB) {
  Queue* queue = CurrentQueue();
  return queue ? queue->lastMsgTime : 0;
}

ULONG APIENTRY WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  Queue* queue = CurrentQueue();
  if (!queue || (hwnd && !WindowOf(hwnd))) return 0;
  if (!hwnd) {  // a timer of the queue: the system picks its id
    static ULONG nextId = 0x8000;
    idTimer = nextId++;
  }
  std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  queue->timers.push_back({hwnd, idTimer, dtTimeout, Clock::now() + std::chrono::milliseconds(dtTimeout)});
  return idTimer;
}

BOOL APIENTRY WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  Queue* queue = CurrentQueue();
  if (!queue) return FALSE;
  return std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; }) > 0;
}

}  // extern "C"
