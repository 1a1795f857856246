// Basic types of the OS/2 API as this platform implements it.
//
// Handles are 32-bit values so that stored and shared records keep their
// layout; MPARAM and MRESULT are pointer-sized.
#pragma once

#include <cstdint>

#define APIENTRY
#define EXPENTRY


typedef std::uint32_t ULONG;
typedef std::int32_t LONG;
typedef std::uint16_t USHORT;
typedef std::int16_t SHORT;
typedef std::uint8_t UCHAR;
typedef std::uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL32;
typedef ULONG BOOL;
typedef ULONG APIRET;

typedef void* PVOID;
typedef PVOID* PPVOID;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef BOOL* PBOOL;

typedef ULONG LHANDLE;
typedef LHANDLE HEV;
typedef LHANDLE HMTX;
typedef LHANDLE HMODULE;
typedef HEV* PHEV;
typedef HMTX* PHMTX;
typedef HMODULE* PHMODULE;

// A procedure address of unknown type; cast it to the procedure's type to call it.
typedef void (*PFN)();
typedef PFN* PPFN;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

#define CCHMAXPATH 260
