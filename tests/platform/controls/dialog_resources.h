// The controls test program's own resources (module 0): dialog templates
// and the icon one of them shows.
#pragma once

#include "os2.h"

inline constexpr ULONG kKeysDialog = 100;   // visible, with groups, mnemonics and a default button
inline constexpr ULONG kIconDialog = 101;   // hidden, an icon static naming kDialogIcon and one naming none
inline constexpr ULONG kDialogIcon = 110;
inline constexpr ULONG kMissingIcon = 111;  // no such resource

// Ids of the keys dialog's items, in template order.
enum KeysDialogItem : USHORT {
  kLabelFirst = 201,   // static "~Name", then the group of the three radio buttons
  kRadioA = 202,
  kRadioB = 203,       // disabled
  kRadioC = 204,
  kCheck = 205,        // "~keep", a group of its own
  kOkButton = DID_OK,  // "~OK", default
  kRetryButton = 4,    // "~Retry"
};
