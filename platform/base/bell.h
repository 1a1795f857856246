// The display's bell for DosBeep. The base library knows no display: the
// window manager hands it the bell when the process shows its windows on one.
#pragma once

namespace os2 {

using RingBellFn = void (*)();

// DosBeep rings bell from now on; null (the start) leaves it silent.
void SetDisplayBell(RingBellFn bell);

}  // namespace os2
