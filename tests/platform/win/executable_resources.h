// The ids of the test program's own resources (module 0).
#pragma once

#include "os2.h"

inline constexpr ULONG kExeString = 1;          // "Moltrax!"
inline constexpr ULONG kExeMessage = 800;       // "Error loading %s %u/0x%04x."
inline constexpr ULONG kExeUmlautString = 3;    // "Grüße" in code page 437
inline constexpr ULONG kFixturePointer = 100;   // 4 by 3, hot spot (1, 2)
inline constexpr ULONG kTooWidePointer = 101;   // a row wider than the image
inline constexpr ULONG kUnknownLetterPointer = 102;
