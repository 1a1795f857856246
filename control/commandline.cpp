#include "commandline.h"

#include <cstring>

#include "programstate.h"

namespace {

struct Keyword {
  const char* pszWord;
  BOOL ProgramState::*pfFlag;
  bool fReportsResult;  // clears fNoResultMessage
};

// Tested in this order; the first keyword that the argument begins wins, so
// a switch character alone means STATUS.
constexpr Keyword kKeywords[] = {
    {"STATUS", &ProgramState::fStatus, true},     {"INITIALIZE", &ProgramState::fInitialize, false},
    {"LOAD", &ProgramState::fLoad, false},        {"UNLOAD", &ProgramState::fUnload, true},
    {"ACTIVATE", &ProgramState::fLoad, false},    {"DEACTIVATE", &ProgramState::fUnload, true},
    {"BATCH", &ProgramState::fBatch, false},      {"QUIET", &ProgramState::fQuiet, false},
    {"?", &ProgramState::fHelp, false},           {"HELP", &ProgramState::fHelp, false},
    // Later keywords come behind, so that every beginning keeps its meaning:
    // /I is still INITIALIZE, /IM is IMPORT.
    {"EXPORT", &ProgramState::fExport, false},    {"IMPORT", &ProgramState::fImport, false},
};

const Keyword* FindKeyword(const char* pszRest) {
  const size_t cch = std::strlen(pszRest);
  for (const Keyword& keyword : kKeywords)
    if (cch <= std::strlen(keyword.pszWord) && std::strncmp(keyword.pszWord, pszRest, cch) == 0) return &keyword;
  return nullptr;
}

}  // namespace

APIRET ParseCommandLine(int argc, char* argv[]) {
  const COUNTRYCODE country{0, 0};
  for (int i = 1; i < argc; ++i) {
    char* pszArg = argv[i];
    DosMapCase(static_cast<ULONG>(std::strlen(pszArg)), &country, pszArg);
    const Keyword* pKeyword = (pszArg[0] == '/' || pszArg[0] == '-') ? FindKeyword(pszArg + 1) : nullptr;
    if (!pKeyword) {
      programState.fNoResultMessage = FALSE;
      return ERROR_INVALID_PARAMETER;
    }
    programState.*(pKeyword->pfFlag) = TRUE;
    if (pKeyword->fReportsResult) programState.fNoResultMessage = FALSE;
  }
  return NO_ERROR;
}
