// Dialogs from templates: WinLoadDlg, WinCreateDlg and WinDlgBox. The
// dialog's frame and its items are made from the template (dialog units
// turned into pixels with the dialog font), the dialog procedure takes over
// the frame and receives WM_INITDLG. The template's size is the area inside
// the frame's border and title bar, and its items stand in that area: the
// frame is made larger by what it puts around them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls.h"
#include "os2/gpi.h"
#include "resourcedata.h"

namespace pm {
namespace {

// The size of a dialog unit's 4 (across) and 8 (up): the dialog font's
// average character width and its character height, in pixels.
struct CharBox {
  LONG cx;
  LONG cy;
};

CharBox DialogFontBox(HWND dialog) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr LONG kLetters = sizeof kAlphabet - 1;
  const HPS hps = WinGetPS(dialog);
  POINTL box[TXTBOX_COUNT] = {};
  const bool measured = hps && GpiQueryTextBox(hps, kLetters, const_cast<PCH>(kAlphabet), TXTBOX_COUNT, box);
  if (hps) WinReleasePS(hps);
  if (!measured) return CharBox{8, 16};
  const LONG width = box[TXTBOX_CONCAT].x - box[TXTBOX_BOTTOMLEFT].x;
  return CharBox{std::max<LONG>(1, (width + kLetters / 2) / kLetters),
                 std::max<LONG>(1, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y)};
}

LONG UnitsToX(const CharBox& font, LONG units) { return units * font.cx / 4; }
LONG UnitsToY(const CharBox& font, LONG units) { return units * font.cy / 8; }

// The presentation parameters of a template as a PRESPARAMS block.
class PresParamBlock {
 public:
  void Add(ULONG id, const void* value, ULONG cb) {
    const size_t at = bytes_.size();
    bytes_.resize(at + 8 + cb);
    std::memcpy(&bytes_[at], &id, 4);
    std::memcpy(&bytes_[at + 4], &cb, 4);
    if (cb) std::memcpy(&bytes_[at + 8], value, cb);
  }
  // Null when there is no parameter.
  PVOID Get() {
    if (bytes_.empty()) return nullptr;
    block_.assign(sizeof(ULONG) + bytes_.size(), 0);
    const ULONG cb = static_cast<ULONG>(bytes_.size());
    std::memcpy(block_.data(), &cb, sizeof cb);
    std::memcpy(block_.data() + sizeof cb, bytes_.data(), bytes_.size());
    return block_.data();
  }

 private:
  std::vector<BYTE> bytes_;
  std::vector<BYTE> block_;
};

// The icon an SS_ICON item names by "#<id>", from the dialog's module; the
// dialog destroys it with itself.
void LoadItemIcon(HWND dialog, HWND item, HMODULE hmod, PCSZ text) {
  if (!text || text[0] != '#') return;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text + 1, &end, 10);
  if (end == text + 1 || *end) return;
  const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, id);
  if (!icon) return;
  if (FrameData* data = FrameDataOf(dialog)) data->ownIcons.push_back(icon);
  Send(item, SM_SETHANDLE, MPFROMLONG(icon));
}

// origin: where the template's (0, 0) is in the dialog frame.
bool CreateItem(HWND dialog, HMODULE hmod, const OS2DLGITEM& item, const CharBox& font, POINTL origin) {
  PresParamBlock params;
  for (ULONG i = 0; i < item.cParams; ++i)
    params.Add(item.paParams[i].id, item.paParams[i].pValue, item.paParams[i].cb);
  const bool icon = (item.flStyle & 0x003F) == SS_ICON && item.pszClass &&
                    std::strcmp(item.pszClass, reinterpret_cast<const char*>(WC_STATIC)) == 0;
  const HWND hwnd = WinCreateWindow(dialog, item.pszClass, icon ? "" : item.pszText, item.flStyle,
                                    origin.x + UnitsToX(font, item.x), origin.y + UnitsToY(font, item.y),
                                    UnitsToX(font, item.cx), UnitsToY(font, item.cy), dialog, HWND_BOTTOM, item.id,
                                    nullptr, params.Get());
  if (!hwnd) return false;
  if (icon) LoadItemIcon(dialog, hwnd, hmod, item.pszText);
  return true;
}

// The first control that takes the focus by Tab.
HWND FirstTabStop(HWND dialog) {
  for (HWND h = WinQueryWindow(dialog, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if ((WinQueryWindowULong(h, QWL_STYLE) & WS_TABSTOP) && WinIsWindowEnabled(h)) return h;
  return NULLHANDLE;
}

HWND CreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG id,
                  const OS2DLGTEMPLATE& tmpl, PVOID pCreateParams) {
  PresParamBlock params;
  if (tmpl.pszFont) params.Add(PP_FONTNAMESIZE, tmpl.pszFont, static_cast<ULONG>(std::strlen(tmpl.pszFont) + 1));
  FRAMECDATA fcd{sizeof(FRAMECDATA), tmpl.flCreateFlags, 0, 0};
  const HWND dialog = WinCreateWindow(hwndParent, WC_FRAME, tmpl.pszTitle, tmpl.flStyle & ~WS_VISIBLE, 0, 0, 0, 0,
                                      hwndOwner, HWND_TOP, id, &fcd, params.Get());
  if (!dialog) return NULLHANDLE;
  const CharBox font = DialogFontBox(dialog);
  const RECTL insets = FrameClientInsets(dialog);
  WinSetWindowPos(dialog, NULLHANDLE, UnitsToX(font, tmpl.x), UnitsToY(font, tmpl.y),
                  UnitsToX(font, tmpl.cx) + insets.xLeft + insets.xRight,
                  UnitsToY(font, tmpl.cy) + insets.yBottom + insets.yTop, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
  const POINTL origin{insets.xLeft, insets.yBottom};
  for (ULONG i = 0; i < tmpl.cItems; ++i) {
    if (!CreateItem(dialog, hmod, tmpl.paItems[i], font, origin)) {
      WinDestroyWindow(dialog);
      return NULLHANDLE;
    }
  }
  WinSubclassWindow(dialog, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
  const HWND focus = FirstTabStop(dialog);
  const bool focusSet = LONGFROMMR(Send(dialog, WM_INITDLG, MPFROMHWND(focus), pCreateParams)) != FALSE;
  if (!WinIsWindow(NULLHANDLE, dialog)) return NULLHANDLE;  // the procedure gave up on it
  if (tmpl.flStyle & WS_VISIBLE) {
    WinShowWindow(dialog, TRUE);
    if (!focusSet && focus) WinSetFocus(HWND_DESKTOP, focus);
  }
  return dialog;
}

}  // namespace

void GiveDialogFocus(HWND dialog) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus && (focus == dialog || WinIsChild(focus, dialog))) return;
  if (HWND first = FirstTabStop(dialog)) WinSetFocus(HWND_DESKTOP, first);
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const OS2DLGTEMPLATE* pTemplate,
                           PVOID pCreateParams) {
  if (!pTemplate || (pTemplate->cItems && !pTemplate->paItems)) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  return CreateDialog(hwndParent, hwndOwner, pfnDlgProc, NULLHANDLE, 0, *pTemplate, pCreateParams);
}

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  ResourceData resource(hmod, RT_DIALOG, idDlg);
  if (!resource || resource.size() != sizeof(OS2DLGTEMPLATE)) {
    SetLastError(PMERR_RESOURCE_NOT_FOUND);
    return NULLHANDLE;
  }
  const auto* tmpl = static_cast<const OS2DLGTEMPLATE*>(resource.data());
  return CreateDialog(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, *tmpl, pCreateParams);
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  const HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dialog) return DID_ERROR;
  const ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}

}  // extern "C"
