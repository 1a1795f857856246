// What a program that links the hook library reaches in it: the entry points
// by their export ordinals and the procedure types behind them.
#pragma once

#include "os2.h"

// The module name under which the library is loaded in every process.
inline constexpr char MLTRXDLL_MODNAME[] = "MLTRXDLL";

#define ORD_INITHOOKDLL 1
#define ORD_TERMHOOKDLL 2
#define ORD_SENDMSGHOOK 3
#define ORD_INPUTHOOK 4

// Attaches the library to the published action profile list: 0 or an error.
typedef ULONG(APIENTRY* PFNINITHOOKDLL)();
// Detaches it again; always 0.
typedef ULONG(APIENTRY* PFNTERMHOOKDLL)();
