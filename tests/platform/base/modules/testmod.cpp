// A module loaded at run time by the module tests: two exports by ordinal,
// one by name only, and a counter that shows whether two loads share one
// instance.
#include "os2.h"

namespace {

int g_calls = 0;

int First() { return 1001; }
int CountCalls() { return ++g_calls; }

}  // namespace

extern "C" __attribute__((visibility("default"))) int TestModByName() { return 1003; }

OS2_EXPORTS({1, (PFN)First}, {2, (PFN)CountCalls});
