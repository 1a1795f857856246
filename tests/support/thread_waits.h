// What the threads of a process wait for, as the kernel tells it: a test
// acts once a thread is blocked in a call, in place of sleeping for a while
// and hoping that it is by then.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// Waits (ten seconds at most) until thread tid of this process sleeps in
// the kernel, or until done() says the thread got past the call. True when
// it sleeps.
bool WaitUntilAsleep(pid_t tid, const std::function<bool()>& done);

// Waits (ten seconds at most) until the main thread of process pid sleeps
// in the system call numbered call (SYS_futex, ...). False when it never does.
bool WaitUntilAsleepIn(pid_t pid, long call);

// Waits (ten seconds at most) until every thread of process pid waits in
// the kernel for an event and none with a time-out: then only another
// process or a signal can wake the process. False when that never happens.
bool WaitUntilIdle(pid_t pid);

// Each thread of process pid with the system call it is in, for a message.
std::string ThreadWaits(pid_t pid);
