// Pointers and icons: images decoded from RT_POINTER resources or taken from
// the system's own set, known to the process by 32-bit handles, and the
// pointer the desktop currently shows.
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "colors.h"
#include "display.h"
#include "pm.h"
#include "os2/pmpointerorigin.h"
#include "pointers.h"
#include "resourcedata.h"

namespace pm {
namespace {

constexpr ULONG kMaxPointerSize = 256;
constexpr HPOINTER kFirstPointerHandle = 0x00050001;
constexpr ULONG kOpaque = 0xFF000000;

struct PointerEntry {
  std::shared_ptr<const PointerImage> image;
  bool shared;  // a system pointer handed out by WinQuerySysPointer without a copy: never destroyed
  std::optional<std::pair<HMODULE, ULONG>> resource;  // the module and id it was loaded from
};

struct PointerTable {
  std::mutex lock;
  std::map<HPOINTER, PointerEntry> pointers;
  std::map<LONG, HPOINTER> sharedSystemPointers;
  HPOINTER next = kFirstPointerHandle;
  std::optional<HPOINTER> current;  // nothing yet: the arrow
};

PointerTable& Table() {
  static PointerTable* table = new PointerTable;  // lives until the process ends
  return *table;
}

struct ColorLetter {
  char letter;
  LONG index;
};

constexpr ColorLetter kColorLetters[] = {
    {'#', CLR_BLACK},     {'o', CLR_WHITE},     {'b', CLR_BLUE},     {'r', CLR_RED},     {'p', CLR_PINK},
    {'g', CLR_GREEN},     {'c', CLR_CYAN},      {'y', CLR_YELLOW},   {'d', CLR_DARKGRAY}, {'l', CLR_PALEGRAY},
    {'B', CLR_DARKBLUE},  {'R', CLR_DARKRED},   {'P', CLR_DARKPINK}, {'G', CLR_DARKGREEN}, {'C', CLR_DARKCYAN},
    {'Y', CLR_BROWN},
};

std::optional<ULONG> PixelOf(char c) {
  if (c == '.' || c == ' ') return kTransparentPixel;
  if (c == 'x') return kInvertPixel;
  for (const ColorLetter& color : kColorLetters)
    if (color.letter == c) return kOpaque | static_cast<ULONG>(RgbOfColorIndex(color.index));
  return std::nullopt;
}

// The image an art describes; nothing when the art is malformed.
std::optional<PointerImage> Decode(const OS2POINTERART& art) {
  if (art.cx == 0 || art.cy == 0 || art.cx > kMaxPointerSize || art.cy > kMaxPointerSize ||
      art.xHotspot >= art.cx || art.yHotspot >= art.cy || art.cRows > art.cy || (art.cRows && !art.apszRows)) {
    return std::nullopt;
  }
  PointerImage image{static_cast<LONG>(art.cx), static_cast<LONG>(art.cy), static_cast<LONG>(art.xHotspot),
                     static_cast<LONG>(art.yHotspot), std::vector<ULONG>(art.cx * art.cy, kTransparentPixel)};
  for (ULONG y = 0; y < art.cRows; ++y) {
    const char* row = art.apszRows[y];
    size_t length = row ? std::strlen(row) : 0;
    if (length > art.cx) return std::nullopt;
    for (size_t x = 0; x < length; ++x) {
      std::optional<ULONG> pixel = PixelOf(row[x]);
      if (!pixel) return std::nullopt;
      image.pixels[y * art.cx + x] = *pixel;
    }
  }
  return image;
}

std::optional<PointerImage> LoadImage(HMODULE hmod, ULONG id) {
  ResourceData resource(hmod, RT_POINTER, id);
  if (!resource || resource.size() != sizeof(OS2POINTERART)) return std::nullopt;
  return Decode(*static_cast<const OS2POINTERART*>(resource.data()));
}

// Requires the table's lock.
HPOINTER AddPointer(PointerTable& table, std::shared_ptr<const PointerImage> image, bool shared,
                    std::optional<std::pair<HMODULE, ULONG>> resource = std::nullopt) {
  HPOINTER hptr = table.next++;
  table.pointers.emplace(hptr, PointerEntry{std::move(image), shared, resource});
  return hptr;
}

// The system pointer's handle that everyone shares, made at its first use.
// Requires the table's lock.
HPOINTER SharedSystemPointer(PointerTable& table, LONG iptr) {
  if (auto it = table.sharedSystemPointers.find(iptr); it != table.sharedSystemPointers.end()) return it->second;
  const OS2POINTERART* art = SystemPointerArt(iptr);
  std::optional<PointerImage> image = art ? Decode(*art) : std::nullopt;
  if (!image) return NULLHANDLE;
  HPOINTER hptr = AddPointer(table, std::make_shared<const PointerImage>(std::move(*image)), true);
  table.sharedSystemPointers[iptr] = hptr;
  return hptr;
}

}  // namespace

std::shared_ptr<const PointerImage> PointerImageOf(HPOINTER hptr) {
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.pointers.find(hptr);
  return it == table.pointers.end() ? nullptr : it->second.image;
}

}  // namespace pm

using namespace pm;

extern "C" {

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  std::optional<PointerImage> image = LoadImage(hmod, idres);
  if (!image) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  return AddPointer(table, std::make_shared<const PointerImage>(std::move(*image)), false, std::pair{hmod, idres});
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.pointers.find(hptr);
  if (it == table.pointers.end() || it->second.shared) {
    SetLastError(PMERR_INVALID_HPTR);
    return FALSE;
  }
  table.pointers.erase(it);
  if (table.current == hptr) table.current.reset();  // the desktop shows the arrow again
  return TRUE;
}

// NULLHANDLE hides the pointer. The display shows it over the process's windows.
BOOL APIENTRY WinSetPointer(HWND, HPOINTER hptrNew) {
  std::shared_ptr<const PointerImage> image;
  {
    PointerTable& table = Table();
    std::lock_guard guard(table.lock);
    if (hptrNew && !table.pointers.contains(hptrNew)) {
      SetLastError(PMERR_INVALID_HPTR);
      return FALSE;
    }
    if (table.current == hptrNew) return TRUE;
    table.current = hptrNew;
    if (hptrNew) image = table.pointers.at(hptrNew).image;
  }
  if (!image) {
    DisplayDriver().SetPointer(nullptr);
    return TRUE;
  }
  const display::Picture picture{image->cx, image->cy, image->xHotspot, image->yHotspot, image->pixels.data()};
  DisplayDriver().SetPointer(&picture);
  return TRUE;
}

HPOINTER APIENTRY WinQueryPointer(HWND) {
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  return table.current ? *table.current : SharedSystemPointer(table, SPTR_ARROW);
}

// fLoad TRUE gives a copy of its own that the caller destroys; FALSE the
// handle that the whole process shares.
HPOINTER APIENTRY WinQuerySysPointer(HWND, LONG iptr, BOOL fLoad) {
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  HPOINTER shared = SharedSystemPointer(table, iptr);
  if (!shared) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return NULLHANDLE;
  }
  return fLoad ? AddPointer(table, table.pointers.at(shared).image, false) : shared;
}

BOOL APIENTRY PmQueryPointerOrigin(HPOINTER hptr, PHMODULE phmod, PULONG pulId) {
  PointerTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.pointers.find(hptr);
  if (it == table.pointers.end() || !it->second.resource) return FALSE;
  if (phmod) *phmod = it->second.resource->first;
  if (pulId) *pulId = it->second.resource->second;
  return TRUE;
}

}  // extern "C"
