// A module the test program is linked against at load time, as the hook host
// is linked against the hook library.
#include "os2.h"

extern "C" __attribute__((visibility("default"))) int TestLinkValue() { return 2001; }

OS2_EXPORTS({1, (PFN)TestLinkValue});
