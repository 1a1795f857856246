// The language resource library and the texts it carries.
#pragma once

#include <initializer_list>
#include <string>

#include "os2.h"
#include "profiledata.h"

// Loads MLTRX<language>.DLL from the program's directory, falling back to
// English (and saying so). FALSE, after an error box, when none loads.
BOOL LoadResourceLibrary(HAB hab, HMODULE* phmod, ProfileData* pData);

// A string (RESTEXT_STRING) or message (RESTEXT_MESSAGE) of the library
// into pszBuffer, cut to cbBuffer; a text that cannot be loaded is replaced
// by an error text naming it. Returns pszBuffer, or a constant empty text
// for no buffer or an unknown kind; a buffer below 2 bytes comes back as it was.
PCSZ LoadResText(ULONG ulKind, HAB hab, HMODULE hmod, ULONG ulId, PSZ pszBuffer, ULONG cbBuffer);

// A message with its placeholders ("%s" or "%u") filled in order by values,
// cut to cbBuffer. A value's own "%s" is text, not a place to fill.
PCSZ FillMessage(PCSZ pszFormat, std::initializer_list<std::string> values, PSZ pszBuffer, ULONG cbBuffer);
