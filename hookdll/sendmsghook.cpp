// SendMsgHook: sees every message sent anywhere in the system, recognises a
// message box taking the focus, and posts WM_BUTTONACTION to it when an
// active profile has exactly its text. The input hook carries the action out
// when the box's own loop reads the message.
#include <atomic>
#include <cstring>

#include "hookdata.h"
#include "hookprocs.h"
#include "publishedlookup.h"

namespace {

constexpr USHORT kFocusReceived = 1;
constexpr LONG kClassNameCb = 32;
// The part of a box's text that is compared, and the NUL.
constexpr LONG kMessageCb = ACTIONPRF_BOXTEXT_CCH + 1;

bool IsAttached() {
  HookDllData* pData = HookData();
  return pData && std::atomic_ref(pData->fInitialized).load(std::memory_order_acquire);
}

// A frame with an icon area and a text child is a message box.
bool IsMessageBox(HWND hwnd) {
  CHAR szClass[kClassNameCb];
  if (WinQueryClassName(hwnd, kClassNameCb, szClass) <= 0 || std::strcmp(szClass, "#1") != 0) return false;
  return WinWindowFromID(hwnd, MBID_ICON_CHILD) != NULLHANDLE && WinWindowFromID(hwnd, MBID_TEXT_CHILD) != NULLHANDLE;
}

// A PM box's text is compared byte for byte, its line breaks too.
void PostMatchingAction(HWND hwnd, PCSZ pszText) {
  LookUpPublishedActionPrf(pszText, LineBreaks::kExact, [hwnd](const ActionPrf* pPrf) {
    WinPostMsg(hwnd, WM_BUTTONACTION, MPFROMLONG(WM_BUTTONACTION), MPFROM2SHORT(pPrf->ulButtonId, pPrf->ulAction));
  });
}

}  // namespace

void EXPENTRY SendMsgHook(HAB, PSMHSTRUCT psmh, BOOL) {
  // The cheap tests first: this runs for every sent message of every process.
  if (!IsAttached() || psmh->msg != WM_FOCUSCHANGE || SHORT1FROMMP(psmh->mp2) != kFocusReceived) return;
  const HWND hwnd = psmh->hwnd;
  if (!IsMessageBox(hwnd)) return;
  CHAR szText[kMessageCb];
  if (WinQueryWindowText(WinWindowFromID(hwnd, MBID_TEXT_CHILD), kMessageCb, szText) <= 0) return;
  PostMatchingAction(hwnd, szText);
}
