// Anchor blocks, message queues and the last error of each thread.
#include <map>

#include "display.h"
#include "pm.h"

namespace pm {
namespace {

// One thread's anchor block, last error and message queue. WinInitialize allocates it and
// WinTerminate deletes it; the queue is owned here, while the registry holds plain pointers.
struct ThreadState {
  HAB hab = NULLHANDLE;
  ERRORID lastError = 0;
  std::unique_ptr<Queue> queue;
};

// Null until the thread calls WinInitialize and again after WinTerminate.
thread_local ThreadState* t_state = nullptr;

// The mutex guards both maps and both counters. An entry must be erased before its object is
// deleted, or a lookup from another thread would return a dangling pointer.
struct Registry {
  std::mutex mutex;
  std::map<HAB, ThreadState*> habs;
  std::map<HMQ, Queue*> queues;
  HAB nextHab = 1;
  HMQ nextHmq = 0x00010001;
};

Registry& Reg() {
  static Registry* registry = new Registry;  // lives until the process ends
  return *registry;
}

ThreadState* StateOfHab(HAB hab) {
  std::lock_guard guard(Reg().mutex);
  auto it = Reg().habs.find(hab);
  return it == Reg().habs.end() ? nullptr : it->second;
}

}  // namespace

HAB CurrentHab() { return t_state ? t_state->hab : NULLHANDLE; }
Queue* CurrentQueue() { return t_state ? t_state->queue.get() : nullptr; }

// The lock covers the lookup only; it does not keep the queue alive once the pointer is returned.
Queue* QueueOfHmq(HMQ hmq) {
  std::lock_guard guard(Reg().mutex);
  auto it = Reg().queues.find(hmq);
  return it == Reg().queues.end() ? nullptr : it->second;
}

HAB HabOfQueue(const Queue* queue) { return queue ? queue->hab : NULLHANDLE; }

// On a thread without an anchor block the code is dropped, as there is nowhere to keep it.
void SetLastError(USHORT code, USHORT severity) {
  if (t_state) t_state->lastError = MAKEERRORID(severity, code);
}

}  // namespace pm

using namespace pm;

extern "C" {

HAB APIENTRY WinInitialize(ULONG) {
  // Repeated calls give the same handle and are not counted, so one WinTerminate ends them all.
  if (t_state) return t_state->hab;
  if (!ChooseDisplayDriver()) return NULLHANDLE;
  // Runs once per process, on the first thread to get here; others arriving meanwhile wait for it.
  static const bool systemReady = [] {
    Desktop();
    RegisterSystemClasses();
    return true;
  }();
  (void)systemReady;
  auto* state = new ThreadState;
  std::lock_guard guard(Reg().mutex);
  state->hab = Reg().nextHab++;
  Reg().habs[state->hab] = state;
  t_state = state;
  return state->hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
  if (!t_state || t_state->hab != hab) {
    SetLastError(PMERR_INVALID_HAB);
    return FALSE;
  }
  // Must come before the state goes: destroying the queue finds it through t_state.
  if (t_state->queue) WinDestroyMsgQueue(t_state->queue->hmq);
  {
    std::lock_guard guard(Reg().mutex);
    Reg().habs.erase(hab);
  }
  delete t_state;
  t_state = nullptr;
  return TRUE;
}

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG) {
  if (!t_state || t_state->hab != hab) {
    SetLastError(PMERR_INVALID_HAB);
    return NULLHANDLE;
  }
  if (t_state->queue) {
    SetLastError(PMERR_MSG_QUEUE_ALREADY_EXISTS);
    return NULLHANDLE;
  }
  auto queue = std::make_unique<Queue>();
  queue->hab = hab;
  queue->thread = std::this_thread::get_id();
  std::lock_guard guard(Reg().mutex);
  queue->hmq = Reg().nextHmq++;
  Reg().queues[queue->hmq] = queue.get();
  t_state->queue = std::move(queue);
  return t_state->queue->hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
  Queue* queue = CurrentQueue();
  if (!queue || queue->hmq != hmq) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  // Windows and hooks are released while the queue is still alive and its handle still resolves.
  DestroyWindowsOfQueue(queue);
  ReleaseQueueHooks(queue);
  {
    std::lock_guard guard(Reg().mutex);
    Reg().queues.erase(hmq);
  }
  t_state->queue.reset();
  return TRUE;
}

BOOL APIENTRY WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
  Queue* queue = QueueOfHmq(hmq);
  if (!queue) {
    SetLastError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  queue->fCancelShutdown = fCancelAlways;
  return TRUE;
}

// Reading clears the error, so a second call returns 0 unless another failure came between.
ERRORID APIENTRY WinGetLastError(HAB hab) {
  ThreadState* state = StateOfHab(hab);
  if (!state) return MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HAB);
  ERRORID error = state->lastError;
  state->lastError = 0;
  return error;
}

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  if (!window) return NULLHANDLE;
  // A window without a queue takes the calling thread's anchor block.
  return window->queue ? window->queue->hab : CurrentHab();
}

}  // extern "C"
