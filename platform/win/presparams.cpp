// Presentation parameters: values (colours, fonts) a window carries by id.
// A window without a parameter inherits it from its owner, and from the
// owner's owner, up the owner chain; so a change reaches, through
// WM_PRESPARAMCHANGED, the window and every window that inherits from it.
#include <algorithm>
#include <cstring>
#include <set>

#include "colors.h"
#include "pm.h"

namespace pm {
namespace {

PresParam* OwnParam(Window* window, ULONG id) {
  auto it = std::find_if(window->presParams.begin(), window->presParams.end(),
                         [id](const PresParam& p) { return p.id == id; });
  return it == window->presParams.end() ? nullptr : &*it;
}

// The desktop and the object window end every owner chain.
Window* OwnerOf(Window* window) {
  if (!window->owner || window->owner == kDesktopHwnd || window->owner == kObjectHwnd) return nullptr;
  std::lock_guard guard(Windows().mutex());
  return Windows().Find(window->owner);
}

// The first of id1 and id2 that the window has, or, when inheriting, that
// the nearest window up its owner chain has.
const PresParam* FindParam(Window* window, ULONG id1, ULONG id2, bool inherit) {
  std::set<HWND> seen;  // owner chains can be made circular with WinSetOwner
  for (Window* w = window; w && seen.insert(w->hwnd).second; w = inherit ? OwnerOf(w) : nullptr) {
    for (ULONG id : {id1, id2})
      if (const PresParam* p = id ? OwnParam(w, id) : nullptr) return p;
  }
  return nullptr;
}

void CollectWindows(HWND root, std::vector<Window*>& out) {
  Window* window = WindowOf(root);
  if (!window) return;
  out.push_back(window);
  for (HWND child : window->children) CollectWindows(child, out);
}

// The window and the windows that inherit parameter id from it: those it
// owns that do not have the parameter themselves, and theirs in turn.
void CollectInheritors(HWND hwnd, ULONG id, const std::vector<Window*>& all, std::vector<HWND>& out) {
  if (std::find(out.begin(), out.end(), hwnd) != out.end()) return;
  out.push_back(hwnd);
  for (Window* w : all)
    if (w->owner == hwnd && !OwnParam(w, id)) CollectInheritors(w->hwnd, id, all, out);
}

void NotifyChange(HWND hwnd, ULONG id) {
  std::vector<Window*> all;
  CollectWindows(kDesktopHwnd, all);
  CollectWindows(kObjectHwnd, all);
  std::vector<HWND> targets;
  CollectInheritors(hwnd, id, all, targets);
  // A window procedure may destroy windows while the others are told.
  for (HWND target : targets)
    if (WinIsWindow(NULLHANDLE, target)) Send(target, WM_PRESPARAMCHANGED, MPFROMLONG(id));
}

// A colour index parameter's value as the RGB colour it stands for.
bool ConvertIndexToRgb(const PresParam& param, std::vector<BYTE>& value) {
  LONG index;
  if (param.value.size() != sizeof index) return false;
  std::memcpy(&index, param.value.data(), sizeof index);
  LONG rgb = RgbOfColorIndex(index);
  if (rgb == CLR_ERROR) return false;
  value.resize(sizeof rgb);
  std::memcpy(value.data(), &rgb, sizeof rgb);
  return true;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  if (id == 0 || (cbParam && !pbParam)) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  const BYTE* bytes = static_cast<const BYTE*>(pbParam);
  std::vector<BYTE> value(bytes, bytes + cbParam);
  if (PresParam* own = OwnParam(window, id))
    own->value = std::move(value);
  else
    window->presParams.push_back({id, std::move(value)});
  NotifyChange(window->hwnd, id);
  return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                                 ULONG fs) {
  Window* window = WindowOf(hwnd);
  if (!window) return 0;
  if (cbBuf && !pbBuf) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  const PresParam* found = FindParam(window, id1, id2, !(fs & QPF_NOINHERIT));
  if (pulId) *pulId = found ? found->id : 0;
  if (!found) return 0;
  // Every RGB colour is pure on this display, so QPF_PURERGBCOLOR changes nothing.
  std::vector<BYTE> value = found->value;
  bool isIndex = (found->id == id1 && (fs & QPF_ID1COLORINDEX)) || (found->id == id2 && (fs & QPF_ID2COLORINDEX));
  if (isIndex && !ConvertIndexToRgb(*found, value)) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  ULONG cb = std::min<ULONG>(cbBuf, static_cast<ULONG>(value.size()));
  if (cb) std::memcpy(pbBuf, value.data(), cb);
  return cb;
}

BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  auto removed = std::erase_if(window->presParams, [id](const PresParam& p) { return p.id == id; });
  if (removed) NotifyChange(window->hwnd, id);
  return TRUE;
}

}  // extern "C"
