/*
 * Finds the library that carries the program's texts, then loads single texts from it and fills
 * their placeholders. LoadResourceLibrary has to succeed first, because the module handle it
 * stores is the one LoadResText needs. A loaded message can then serve as the format for
 * FillMessage.
 */
#include "resourcelib.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "programstate.h"
#include "resourceids.h"

namespace {

constexpr char kDefaultLanguage[] = "ENG";
constexpr char kBuiltInTitle[] = "Moltrax!";
// Built in, because a library that did not load cannot supply the text that reports it.
constexpr char kNoLibrary[] = "Cannot load Moltrax! resource library. Program aborted.";
constexpr char kLanguageFallback[] =
    "Cannot load language specific Moltrax! resource library. The configuration is reset to use the default "
    "language resource library.";

HMODULE LoadLanguage(HAB hab, const ProfileData* pData, const char* pszLanguage) {
  std::string file = std::string(pData->szCallDir) + "\\MLTRX" + pszLanguage + ".DLL";
  return WinLoadLibrary(hab, file.c_str());
}

}  // namespace

BOOL LoadResourceLibrary(HAB hab, HMODULE* phmod, ProfileData* pData) {
  HMODULE hmod = LoadLanguage(hab, pData, pData->szLanguage);
  const bool fFallback = !hmod;
  if (fFallback) hmod = LoadLanguage(hab, pData, kDefaultLanguage);
  if (!hmod) {
    ShowResultMessage(ERROR_FILE_NOT_FOUND, kBuiltInTitle, kNoLibrary);
    return FALSE;
  }
  *phmod = hmod;
  if (fFallback) {
    // Copies four bytes, the three letters and the terminating null, so szLanguage needs room for
    // them; a later load from the same data then asks for ENG first.
    std::memcpy(pData->szLanguage, kDefaultLanguage, sizeof kDefaultLanguage);
    ShowResultMessage(0, kBuiltInTitle, kLanguageFallback);
  }
  return TRUE;
}

PCSZ LoadResText(ULONG ulKind, HAB hab, HMODULE hmod, ULONG ulId, PSZ pszBuffer, ULONG cbBuffer) {
  if (!pszBuffer) return "";
  if (cbBuffer < 2) return pszBuffer;
  ULONG cch;
  const char* pszKind;
  if (ulKind == RESTEXT_STRING) {
    cch = static_cast<ULONG>(WinLoadString(hab, hmod, ulId, static_cast<LONG>(cbBuffer), pszBuffer));
    pszKind = "string";
  } else if (ulKind == RESTEXT_MESSAGE) {
    cch = WinLoadMessage(hab, hmod, ulId, static_cast<LONG>(cbBuffer), pszBuffer);
    pszKind = "message";
  } else {
    return "";
  }
  // A length of 0 counts as failure. The error text gives the id in decimal and hex, so 0x320
  // shows as 800/0x0320.
  if (cch == 0) {
    const ULONG ulError = ERRORIDERROR(WinGetLastError(hab));
    std::snprintf(pszBuffer, cbBuffer, "Error loading %s %u/0x%04x.\rrc = %u/0x%04x", pszKind, ulId, ulId,
                  ulError, ulError);
  }
  return pszBuffer;
}

PCSZ FillMessage(PCSZ pszFormat, std::initializer_list<std::string> values, PSZ pszBuffer, ULONG cbBuffer) {
  // Working on a copy lets pszFormat and pszBuffer be the same buffer.
  std::string text = pszFormat;
  size_t at = 0;
  for (const std::string& value : values) {
    at = text.find('%', at);
    // Other percent signs are passed over: "100% of %u" with "7" becomes "100% of 7".
    while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != 's' && text[at + 1] != 'u')
      at = text.find('%', at + 1);
    // Values left over are dropped, and placeholders without a value stay in the text.
    if (at == std::string::npos || at + 1 >= text.size()) break;
    text.replace(at, 2, value);
    at += value.size();
  }
  std::snprintf(pszBuffer, cbBuffer, "%s", text.c_str());
  return pszBuffer;
}
