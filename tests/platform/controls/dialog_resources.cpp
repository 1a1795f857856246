// The resources of the controls test program, module 0.
#include "dialog_resources.h"

#include <iterator>

namespace {

// Applied only to the "Name" label; the other items in the table pass no presentation parameters.
constexpr OS2DLGPARAM kBigFont[] = {OS2_PP_FONT("24.Helv")};

// WS_GROUP starts a group that lasts until the next item carrying it, so item order matters: the
// radio buttons follow the label in its group, the check box stands alone, and OK and Retry share
// the last group. Beta is disabled on purpose of the table's style, not by code.
constexpr OS2DLGITEM kKeysItems[] = {
    {WC_STATIC, "~Name", WS_VISIBLE | WS_GROUP | SS_TEXT, 4, 60, 40, 8, kLabelFirst, OS2_PARAMS(kBigFont)},
    {WC_BUTTON, "~Alpha", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 4, 50, 60, 10, kRadioA, nullptr, 0},
    {WC_BUTTON, "~Beta", WS_VISIBLE | WS_DISABLED | BS_AUTORADIOBUTTON, 4, 40, 60, 10, kRadioB, nullptr, 0},
    {WC_BUTTON, "~Gamma", WS_VISIBLE | BS_AUTORADIOBUTTON, 4, 30, 60, 10, kRadioC, nullptr, 0},
    {WC_BUTTON, "~keep", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 70, 30, 60, 10, kCheck, nullptr, 0},
    {WC_BUTTON, "~OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 14, kOkButton,
     nullptr, 0},
    {WC_BUTTON, "~Retry", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14, kRetryButton, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kKeys = {WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR, "Keys", 10, 10, 140, 90, 437,
                                  nullptr, OS2_ITEMS(kKeysItems)};

// For SS_ICON the text is not a caption: "#" and a number name the icon resource to show.
constexpr OS2DLGITEM kIconItems[] = {
    {WC_STATIC, "#110", WS_VISIBLE | SS_ICON, 4, 4, 20, 16, 301, nullptr, 0},
    {WC_STATIC, "#111", WS_VISIBLE | SS_ICON, 30, 4, 20, 16, 302, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kIcons = {0, 0, "", 0, 0, 60, 30, 437, "8.Helv", OS2_ITEMS(kIconItems)};

constexpr const char* kIconRows[] = {"####", "#oo#", "#oo#", "####"};
// The two leading fours must match the 4 by 4 drawing above; only the row count is derived from
// it.
constexpr OS2POINTERART kIcon = {4, 4, 0, 0, kIconRows, std::size(kIconRows)};

}  // namespace

// Ties each table to the identifier under which it is loaded.
OS2_RESOURCES(OS2_DIALOG(kKeysDialog, kKeys), OS2_DIALOG(kIconDialog, kIcons),
              OS2_RESOURCE(RT_POINTER, kDialogIcon, kIcon));
