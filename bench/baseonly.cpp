// The floor of a process on the platform: a program that links the base
// library alone and does nothing (one call keeps the library linked). The
// control program's status run is measured against it.
#include "os2.h"

int main() { return DosSleep(0) == NO_ERROR ? 0 : 1; }
