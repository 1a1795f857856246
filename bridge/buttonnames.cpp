#include "buttonnames.h"

#include <glib.h>

#include <array>

#include "glibguards.h"

namespace {

struct ButtonName {
  ULONG ulButtonId;
  const char* pszLabel;  // with the mnemonic mark GTK's message ids carry
};

// The ids of the system's message box buttons (MBID_OK 1 ... MBID_HELP 8).
constexpr std::array<ButtonName, 8> kButtonNames{{
    {1, "_OK"},
    {2, "_Cancel"},
    {3, "_Abort"},
    {4, "_Retry"},
    {5, "_Ignore"},
    {6, "_Yes"},
    {7, "_No"},
    {8, "_Help"},
}};

// The gettext domains of the GTK versions whose dialogs carry these labels.
constexpr std::array<const char*, 2> kToolkitDomains{"gtk30", "gtk40"};

std::string CaseFolded(std::string_view text) {
  OwnedString folded(g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
  return folded.get();
}

}  // namespace

std::string WithoutMnemonics(std::string_view label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    // A mark goes and the character it marks stays, so a doubled mark
    // leaves one; a mark at the end marks nothing and stays.
    if ((label[i] == '_' || label[i] == '&') && i + 1 < label.size()) ++i;
    out += label[i];
  }
  return out;
}

std::vector<std::string> ButtonNames(ULONG ulButtonId) {
  std::vector<std::string> names;
  for (const ButtonName& button : kButtonNames) {
    if (button.ulButtonId != ulButtonId) continue;
    names.push_back(CaseFolded(WithoutMnemonics(button.pszLabel)));
    for (const char* pszDomain : kToolkitDomains) {
      std::string translated = CaseFolded(WithoutMnemonics(g_dgettext(pszDomain, button.pszLabel)));
      if (translated != names.front()) names.push_back(std::move(translated));
    }
  }
  return names;
}

bool IsButtonNamed(std::string_view accessibleName, const std::vector<std::string>& names) {
  const std::string name = CaseFolded(WithoutMnemonics(accessibleName));
  for (const std::string& candidate : names)
    if (name == candidate) return true;
  return false;
}

ULONG ButtonIdNamed(std::string_view accessibleName) {
  for (const ButtonName& button : kButtonNames)
    if (IsButtonNamed(accessibleName, ButtonNames(button.ulButtonId))) return button.ulButtonId;
  return 0;
}
