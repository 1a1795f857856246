// Window classes, creation and destruction, the window tree, window words,
// texts, enabling and showing.
#include <algorithm>
#include <cstring>

#include "os2/gpi.h"
#include "paint.h"
#include "pm.h"

namespace pm {
namespace {

// Holds the window classes and the tree of windows, from creation to destruction, with the words,
// texts and states of each window. Parent, owner and children are linked by handle and resolved
// through WindowOf, so a link to a window that is gone yields null. WinCreateWindow puts the
// window into the table and the tree before it sends WM_CREATE; DestroyTree sends WM_DESTROY first
// and takes the window out of both at the end. Handlers may destroy windows, so code that goes on
// after a message checks the handle again. This lock guards the class map.
std::mutex g_classLock;

// Windows keep pointers to these entries. A map does not move its entries and none is erased here,
// so the pointers stay valid after the lock is released.
std::map<std::string, WindowClass>& Classes() {
  static auto* classes = new std::map<std::string, WindowClass>;  // lives until the process ends
  return *classes;
}

// Class style bits that become window style bits of every window of the class.
constexpr ULONG kClassWindowStyles = CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// A NULLHANDLE or unknown sibling puts the window in front. With children A, B, inserting C behind
// A gives A, C, B.
void InsertChild(Window* parent, HWND hwnd, HWND behind) {
  auto& kids = parent->children;
  if (behind == HWND_BOTTOM) {
    kids.push_back(hwnd);
    return;
  }
  auto it = std::find(kids.begin(), kids.end(), behind);
  kids.insert(behind == HWND_TOP || it == kids.end() ? kids.begin() : it + 1, hwnd);
}

// The block is a run of records: a 4-byte id, a 4-byte length, then that many bytes, with no
// padding between records. A block of 12 bytes thus holds one record with 4 bytes of data.
void CopyPresParams(Window* window, const PRESPARAMS* pp) {
  if (!pp) return;
  const BYTE* p = reinterpret_cast<const BYTE*>(pp->aparam);
  const BYTE* end = p + pp->cb;
  while (p + 8 <= end) {
    ULONG id, cb;
    std::memcpy(&id, p, 4);
    std::memcpy(&cb, p + 4, 4);
    // A record that claims more than what is left ends the copying; those before it are kept.
    if (cb > static_cast<ULONG>(end - p - 8)) break;
    window->presParams.push_back({id, std::vector<BYTE>(p + 8, p + 8 + cb)});
    p += 8 + cb;
  }
}

// Pointers are wider than a window word here. A pointer stored at an index
// keeps its full value beside the words; the word itself gets its low half,
// so the words keep their 32-bit layout.
std::map<std::pair<HWND, LONG>, PVOID>& PointerWords() {
  static auto* words = new std::map<std::pair<HWND, LONG>, PVOID>;
  return *words;
}

// Destroys a window and all below it. The window gets WM_DESTROY while its children still exist,
// and they follow before it is unlinked.
void DestroyTree(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  if (!window || window->destroying) return;
  // Set before the message, so that a destroy call from within the handler returns at once and
  // does not free the Window still in use here.
  window->destroying = true;
  ForgetFocus(hwnd);
  Send(hwnd, WM_DESTROY);
  // A copy, because each child erases itself from its parent's list as it goes.
  std::vector<HWND> children = window->children;
  for (HWND child : children) DestroyTree(child);
  if (Window* parent = WindowOf(window->parent)) std::erase(parent->children, hwnd);
  if (Queue* queue = window->queue) {
    std::erase_if(queue->timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    std::lock_guard guard(queue->mutex);
    // Messages still waiting for the window go too, so the queue does not hand out a dead handle.
    std::erase_if(queue->posted, [hwnd](const QMSG& m) { return m.hwnd == hwnd; });
  }
  std::erase_if(PointerWords(), [hwnd](const auto& entry) { return entry.first.first == hwnd; });
  ForgetPainting(hwnd);
  // Comes last because it frees the Window; the steps above still need it or its handle.
  Windows().Remove(hwnd);
}

}  // namespace

const WindowClass* FindClass(const std::string& name) {
  std::lock_guard guard(g_classLock);
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : &it->second;
}

// A window counts as its own descendant here. The ancestor has to be the handle stored in the
// window, as it is compared without WindowOf's mapping of HWND_DESKTOP.
bool IsDescendant(HWND hwnd, HWND ancestor) {
  for (Window* w = WindowOf(hwnd); w; w = w->parent ? WindowOf(w->parent) : nullptr)
    if (w->hwnd == ancestor) return true;
  return false;
}

// NULLHANDLE for the desktop and object windows, which have no parent, and for a handle that is
// not valid.
HWND TopLevelOf(HWND hwnd) {
  Window* w = WindowOf(hwnd);
  while (w && w->parent && w->parent != kDesktopHwnd && w->parent != kObjectHwnd) w = WindowOf(w->parent);
  return w && w->parent ? w->hwnd : NULLHANDLE;
}

// Adds up positions as far as the top-level window: a child at (5,5) in a window at (100,50) has
// its origin at (105,55).
POINTL ScreenOrigin(const Window* window) {
  POINTL origin{0, 0};
  for (const Window* w = window; w && w->parent; w = WindowOf(w->parent)) {
    origin.x += w->x;
    origin.y += w->y;
  }
  return origin;
}

void DestroyWindowsOfQueue(Queue* queue) {
  for (HWND root : {kDesktopHwnd, kObjectHwnd}) {
    // Copied, since destroying changes the list. Each handle is looked up again because the
    // handlers of an earlier window may have destroyed a later one.
    std::vector<HWND> tops = WindowOf(root)->children;
    for (HWND hwnd : tops)
      if (Window* w = WindowOf(hwnd); w && w->queue == queue) DestroyTree(hwnd);
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (!pszClassName || !*pszClassName || !pfnWndProc) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  std::lock_guard guard(g_classLock);
  // Registering a name again overwrites the entry in place: existing windows see the new class
  // data but keep the procedure they copied at creation.
  Classes()[pszClassName] = WindowClass{pszClassName, pfnWndProc, flStyle, cbWindowData};
  return TRUE;
}

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                              LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams) {
  Window* parent = WindowOf(hwndParent);
  if (!parent) return NULLHANDLE;
  const WindowClass* cls = pszClass ? FindClass(pszClass) : nullptr;
  if (!cls) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  // The window belongs to the calling thread's queue, so a thread without one cannot create
  // windows.
  Queue* queue = CurrentQueue();
  if (!queue) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return NULLHANDLE;
  }
  if (hwndOwner && !WindowOf(hwndOwner)) return NULLHANDLE;

  auto created = std::make_unique<Window>();
  Window* window = created.get();
  window->hwnd = NewWindowHandle();
  window->cls = cls;
  window->pfnwp = cls->pfnwp;
  window->parent = parent->hwnd;
  // Stored as the real desktop handle, as lookups by stored handle expect.
  window->owner = hwndOwner == HWND_DESKTOP ? kDesktopHwnd : hwndOwner;
  window->style = flStyle | (cls->style & kClassWindowStyles);
  // Ids have 16 bits: 0x12345 is kept as 0x2345.
  window->id = static_cast<USHORT>(id);
  window->text = pszName ? pszName : "";
  window->x = x;
  window->y = y;
  window->cx = cx;
  window->cy = cy;
  window->words.assign(cls->cbWindowData, 0);
  window->queue = queue;
  CopyPresParams(window, static_cast<const PRESPARAMS*>(pPresParams));
  HWND hwnd = window->hwnd;
  // From here on the handle works, which the WM_CREATE handler needs. The table owns the Window
  // now; the raw pointer stays good until the window is destroyed.
  Windows().Add(std::move(created));
  InsertChild(parent, hwnd, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);

  CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle, pszName,
                  pszClass, hwndParent};
  // A nonzero answer to WM_CREATE refuses the creation, and the half-made window is destroyed
  // again.
  if (Send(hwnd, WM_CREATE, pCtlData, &cs)) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  // The handler may have destroyed the window and still have returned 0.
  if (!WindowOf(hwnd)) return NULLHANDLE;
  if (cx || cy) Send(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
  if (flStyle & WS_VISIBLE) WinInvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  if (!window || !window->parent) {
    if (window) SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // A shown window is hidden first, so that it is told of the change as of
  // any other (WM_ADJUSTWINDOWPOS) and what was under it is drawn again.
  if (window->style & WS_VISIBLE) {
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    // A handler may have destroyed the window while it was being hidden; the caller's aim is
    // reached then, hence TRUE.
    if (!(window = WindowOf(hwnd))) return TRUE;
  }
  DestroyTree(window->hwnd);
  return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
  // Looks in the table directly: unlike WindowOf, an unknown handle sets no error here, as asking
  // is legitimate.
  std::lock_guard guard(Windows().mutex());
  return Windows().Find(hwnd) != nullptr;
}

// Returns the procedure replaced, so that the new one can pass messages on to it.
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window* window = WindowOf(hwnd);
  if (!window || !pfnwp) return nullptr;
  PFNWP previous = window->pfnwp;
  window->pfnwp = pfnwp;
  return previous;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  Window* window = WindowOf(hwnd);
  if (!window || !pch || cchMax <= 0) return 0;
  // One byte is kept for the terminator: with cchMax 4, "#32766" becomes "#32" and 3 is returned.
  LONG n = std::min<LONG>(cchMax - 1, static_cast<LONG>(window->cls->name.size()));
  std::memcpy(pch, window->cls->name.data(), n);
  pch[n] = '\0';
  return n;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
  Window* parent = WindowOf(hwndParent);
  if (!parent) return NULLHANDLE;
  // Looks at direct children only, front to back, so with duplicate ids the frontmost wins.
  for (HWND child : parent->children)
    if (Window* w = WindowOf(child); w && w->id == static_cast<USHORT>(id)) return child;
  return NULLHANDLE;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
  Window* window = WindowOf(hwnd);
  if (!window) return NULLHANDLE;
  Window* parent = window->parent ? WindowOf(window->parent) : nullptr;
  // Step -1 gives the sibling in front, +1 the one behind; NULLHANDLE at either end of the list.
  auto sibling = [&](int step) -> HWND {
    if (!parent) return NULLHANDLE;
    auto& kids = parent->children;
    auto it = std::find(kids.begin(), kids.end(), window->hwnd);
    if (it == kids.end()) return NULLHANDLE;
    if (step < 0) return it == kids.begin() ? NULLHANDLE : *(it - 1);
    return it + 1 == kids.end() ? NULLHANDLE : *(it + 1);
  };
  switch (cmd) {
    case QW_NEXT: return sibling(+1);
    case QW_PREV: return sibling(-1);
    case QW_TOP: return window->children.empty() ? NULLHANDLE : window->children.front();
    case QW_BOTTOM: return window->children.empty() ? NULLHANDLE : window->children.back();
    case QW_OWNER: return window->owner;
    case QW_PARENT: return window->parent;
    case QW_FRAMEOWNER: return window->owner ? TopLevelOf(window->owner) : NULLHANDLE;
    default:
      SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
      return NULLHANDLE;
  }
}

HWND APIENTRY WinQueryDesktopWindow(HAB, HWND) { return Desktop()->hwnd; }
HWND APIENTRY WinQueryObjectWindow(HWND) {
  Desktop();
  return kObjectHwnd;
}

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  Window* window = WindowOf(hwnd);
  Window* parent = WindowOf(hwndNewParent);
  // A window cannot go under itself or one of its descendants, as that would close the tree into a
  // loop and walks up the parents would not end.
  if (!window || !parent || !window->parent || IsDescendant(parent->hwnd, window->hwnd)) return FALSE;
  if (Window* old = WindowOf(window->parent)) std::erase(old->children, window->hwnd);
  window->parent = parent->hwnd;
  // x and y are left as they are and now count from the new parent.
  InsertChild(parent, window->hwnd, HWND_TOP);
  return TRUE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  Window* window = WindowOf(hwnd);
  if (!window || (hwndNewOwner && !WindowOf(hwndNewOwner))) return FALSE;
  window->owner = hwndNewOwner == HWND_DESKTOP ? kDesktopHwnd : hwndNewOwner;
  return TRUE;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
  Window* parent = WindowOf(hwndParent);
  // Uses the stored handle of the parent, so HWND_DESKTOP works, and excludes the window itself,
  // which IsDescendant would accept.
  return parent && hwnd != parent->hwnd && IsDescendant(hwnd, parent->hwnd);
}

// ---- Window words ---------------------------------------------------------------

namespace {

bool WordInRange(Window* window, LONG index, size_t size) {
  // With 8 bytes of words, a 4-byte value fits at index 4 but not at 5. The sign test is needed:
  // -4 converted to size_t plus 4 wraps to 0 and would pass.
  if (index >= 0 && static_cast<size_t>(index) + size <= window->words.size()) return true;
  SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
  return false;
}

}  // namespace

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* window = WindowOf(hwnd);
  if (!window) return 0;
  // The special indexes are answered before the range check, since they name fields of the Window
  // and not places in its words.
  if (index == QWL_STYLE) return window->style;
  if (index == QWL_HMQ) return window->queue ? window->queue->hmq : 0;
  if (!WordInRange(window, index, 4)) return 0;
  ULONG value;
  // Copied bytewise, as the index need not be aligned.
  std::memcpy(&value, window->words.data() + index, 4);
  return value;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  if (index == QWL_STYLE) {
    window->style = ul;
    return TRUE;
  }
  if (!WordInRange(window, index, 4)) return FALSE;
  std::memcpy(window->words.data() + index, &ul, 4);
  // A plain number replaces a pointer stored at this index, so the full value beside it must go as
  // well.
  PointerWords().erase({window->hwnd, index});
  return TRUE;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* window = WindowOf(hwnd);
  if (!window) return 0;
  if (index == QWS_ID) return window->id;
  if (!WordInRange(window, index, 2)) return 0;
  USHORT value;
  std::memcpy(&value, window->words.data() + index, 2);
  return value;
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  if (index == QWS_ID) {
    window->id = us;
    return TRUE;
  }
  if (!WordInRange(window, index, 2)) return FALSE;
  std::memcpy(window->words.data() + index, &us, 2);
  return TRUE;
}

// Gives back just what WinSetWindowPtr stored; a word set as a number reads as null.
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* window = WindowOf(hwnd);
  if (!window) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(window->pfnwp);
  if (!WordInRange(window, index, 4)) return nullptr;
  auto it = PointerWords().find({window->hwnd, index});
  return it == PointerWords().end() ? nullptr : it->second;
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  if (index == QWP_PFNWP) {
    window->pfnwp = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  // Checks the range and writes the low half. It also erases the old full pointer, so the new one
  // has to be stored after it.
  if (!WinSetWindowULong(hwnd, index, static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(p)))) return FALSE;
  // A null pointer needs no entry, as a missing one reads as null.
  if (p) PointerWords()[{window->hwnd, index}] = p;
  return TRUE;
}

BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  ULONG value = WinQueryWindowULong(hwnd, index);
  // Bits outside the mask keep their value: 0xF0 with data 0x0F and mask 0x3C becomes 0xCC. For a
  // bad handle or index the query gives 0 and this call then fails.
  return WinSetWindowULong(hwnd, index, (value & ~flMask) | (flData & flMask));
}

// ---- Texts: asked of the window itself, so that controls can keep their own ----

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  if (!WindowOf(hwnd) || !pchBuffer || cchBufferMax <= 0) return 0;
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  params.cchText = static_cast<ULONG>(cchBufferMax);
  params.pszText = pchBuffer;
  // If the window does not answer, the buffer holds an empty string and the length is 0.
  pchBuffer[0] = '\0';
  Send(hwnd, WM_QUERYWINDOWPARAMS, &params);
  return static_cast<LONG>(strnlen(pchBuffer, cchBufferMax - 1));
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
  if (!WindowOf(hwnd)) return 0;
  // Zeroed, so a window that leaves the field alone reports length 0.
  WNDPARAMS params{};
  params.fsStatus = WPM_CCHTEXT;
  Send(hwnd, WM_QUERYWINDOWPARAMS, &params);
  return static_cast<LONG>(params.cchText);
}

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
  if (!WindowOf(hwnd)) return FALSE;
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  // Null counts as an empty text. The cast is there because the field for setting and querying is
  // one and the same.
  params.pszText = const_cast<PSZ>(pszText ? pszText : "");
  params.cchText = static_cast<ULONG>(std::strlen(params.pszText));
  return Send(hwnd, WM_SETWINDOWPARAMS, &params) ? TRUE : FALSE;
}

// ---- Enabling and showing ---------------------------------------------------------

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  bool enabled = !(window->style & WS_DISABLED);
  // No WM_ENABLE when the state stays as it is; past this point the two differ, so toggling the
  // bit is enough.
  if (enabled == static_cast<bool>(fEnable)) return TRUE;
  window->style ^= WS_DISABLED;
  Send(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE));
  return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
  Window* window = WindowOf(hwnd);
  return window && !(window->style & WS_DISABLED);
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
  // The zeros are not used as a place or size, because neither SWP_MOVE nor SWP_SIZE is set.
  return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

// The window and all its ancestors must have WS_VISIBLE, including the desktop or object window,
// which are created with it.
BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
  for (Window* w = WindowOf(hwnd); w; w = w->parent ? WindowOf(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  // For a handle that is not valid the loop does not run at all, and this makes the answer FALSE.
  return WindowOf(hwnd) != nullptr;
}

BOOL APIENTRY WinIsWindowShowing(HWND hwnd) { return WinIsWindowVisible(hwnd); }

BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  Window* window = WindowOf(hwnd);
  if (!window) return FALSE;
  if (fEnable) {
    // Sets the bit directly, so unlike WinShowWindow it sends no WM_ADJUSTWINDOWPOS or WM_SHOW.
    window->style |= WS_VISIBLE;
    WinInvalidateRect(hwnd, nullptr, TRUE);  // what was not drawn meanwhile is drawn now
  } else {
    window->style &= ~WS_VISIBLE;
  }
  return TRUE;
}

}  // extern "C"
