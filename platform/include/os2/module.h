// How a module (an ELF shared object loaded by OS/2 name) declares what the
// platform's module loader finds in it.
#pragma once

#include "os2/types.h"

extern "C" {

// One entry of a module's export table; the table ends with ordinal 0.
typedef struct _OS2EXPORT {
  ULONG ulOrdinal;
  PFN pfn;
} OS2EXPORT;

// The data segment of a module that is one instance for all processes (as the
// data of a DLL built with a shared data segment): created zero-filled at the
// first load anywhere, the same bytes in every process that loads the module,
// gone when the last of them ends. Returns null when it cannot be had.
PVOID APIENTRY Os2QueryModuleSharedData(PCSZ pszModname, ULONG cb);

// One entry of a module's resource directory; the directory ends with type 0.
// A resource is read-only data compiled into the module, found by its type
// (RT_STRING, RT_POINTER, ...) and its id; DosGetResource hands out pData.
typedef struct _OS2RESOURCE {
  ULONG idType;
  ULONG idName;
  const void* pData;
  ULONG cb;
} OS2RESOURCE;

// The data of a pointer or icon resource (RT_POINTER): one image drawn as rows
// of characters, top row first. A row shorter than cx, and the rows missing
// below the last one, are transparent.
//   '.' or ' '  transparent          'x'  inverts what is below
//   '#'  black                       'o'  white
// and the colours of the default colour table, for colour icons:
//   'b' blue       'r' red       'p' pink        'g' green
//   'c' cyan       'y' yellow    'd' dark grey   'l' pale grey
//   'B' dark blue  'R' dark red  'P' dark pink   'G' dark green
//   'C' dark cyan  'Y' brown
// The hot spot is in PM coordinates: from the left and from the bottom.
typedef struct _OS2POINTERART {
  ULONG cx;
  ULONG cy;
  ULONG xHotspot;
  ULONG yHotspot;
  const char* const* apszRows;
  ULONG cRows;
} OS2POINTERART;

// The data of a menu resource (RT_MENU): its items in order, each a text
// item (MIS_TEXT, '~' before the mnemonic character) or a separator
// (MIS_SEPARATOR), with its attributes (MIA_DISABLED, MIA_CHECKED) and id.
// Texts are code page 437; pszFont is the menu's PP_FONTNAMESIZE ("8.Helv"),
// null for the system's font.
typedef struct _OS2MENUITEM {
  ULONG afStyle;
  ULONG afAttribute;
  ULONG id;
  PCSZ pszText;
} OS2MENUITEM;

typedef struct _OS2MENUTEMPLATE {
  ULONG codepage;
  PCSZ pszFont;
  const OS2MENUITEM* aItems;
  ULONG cItems;
} OS2MENUTEMPLATE;

}  // extern "C"

// Declares the export table of a module:
//   OS2_EXPORTS({1, (PFN)InitHookDll}, {2, (PFN)TermHookDll});
// Every module has a table by this name, so the module's own references to it
// must bind to its own table (protected), never to the first module of the
// process that has one.
#define OS2_EXPORTS(...)                                                       \
  extern "C" __attribute__((visibility("protected"), used)) const OS2EXPORT    \
      Os2ExportTable[] = {__VA_ARGS__, {0, nullptr}}

// Declares the resource directory of a module (a DLL, or the executable for
// module 0):
//   OS2_RESOURCES(OS2_STRING(20, "Close the session?"),
//                 OS2_MESSAGE(800, "Error loading %s."),
//                 OS2_RESOURCE(RT_POINTER, 9000, kDragMovePointer));
// Texts are code page 437 bytes ending with their NUL (write other characters
// as escapes, "\x84"). The RT_* types come from os2/win.h.
//
// The directory is found by its symbol, like the export table. An executable
// that carries resources must export its symbols to the dynamic symbol table,
// or module 0 has none: in CMake,
//   set_target_properties(<program> PROPERTIES ENABLE_EXPORTS ON)
// (the linker's -rdynamic).
#define OS2_RESOURCES(...)                                                     \
  extern "C" __attribute__((visibility("protected"), used)) const OS2RESOURCE  \
      Os2ResourceTable[] = {__VA_ARGS__, {0, 0, nullptr, 0}}
#define OS2_RESOURCE(type, id, object) {(type), (id), &(object), sizeof(object)}
#define OS2_STRING(id, text) {RT_STRING, (id), (text), sizeof(text)}
#define OS2_MESSAGE(id, text) {RT_MESSAGE, (id), (text), sizeof(text)}
