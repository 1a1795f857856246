/*
 * Checks the pieces by which a dialog's UTF-8 text leads to a button: conversion to code page 437,
 * lookup in the published action profile list, and matching a button id against an accessible
 * name. The first two groups of cases need no set-up. The lookup reads shared state, so it is
 * tried once before a PublishedList exists and then against the one that the test builds.
 */
#include <gtest/gtest.h>

#include "actionprflist.h"
#include "buttonnames.h"
#include "cp437text.h"
#include "dialogprofile.h"
#include "moltrax_names.h"
#include "os2.h"

namespace {

TEST(Cp437FromUtf8, ConvertsWhatTheCodePageHoldsAndNothingElse) {
  // nullopt means that the whole text was refused, while an empty text converts to an empty one.
  // Some literals are split because a hex escape swallows every hex digit after it, and the e
  // would be one.
  const struct {
    const char* utf8;
    std::optional<std::string> cp437;
  } cases[] = {
      {"Close it?\nNow", "Close it?\nNow"},
      {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x94\x80 \xCE\xA9", "Gr\x94\xE1" "e \xC4 \xEA"},  // ö, ß, ─, Ω
      {"", ""},
      {"5 \xE2\x82\xAC", std::nullopt},          // €: not in code page 437
      {"\xE6\x97\xA5\xE6\x9C\xAC", std::nullopt},  // 日本
      {"bad \xFF", std::nullopt},                 // no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437);
  }
}

TEST(ButtonNames, MnemonicMarksGoAndTheNamesOfTheSystemsButtonsMatch) {
  // A doubled mark stands for the character itself, so "__a" gives "_a". A mark with nothing
  // behind it stays.
  const struct {
    const char* label;
    const char* without;
  } marks[] = {{"_Yes", "Yes"}, {"&Yes", "Yes"}, {"Y_es", "Yes"}, {"__a", "_a"}, {"&&", "&"}, {"Yes_", "Yes_"}};
  for (const auto& c : marks) EXPECT_EQ(WithoutMnemonics(c.label), c.without) << c.label;

  const struct {
    ULONG ulButtonId;
    const char* accessibleName;
    bool fNamed;
  } names[] = {
      {MBID_YES, "Yes", true},   {MBID_YES, "_Yes", true},      {MBID_YES, "&Yes", true},
      {MBID_YES, "yes", true},   {MBID_YES, "No", false},       {MBID_NO, "No", true},
      {MBID_OK, "OK", true},     {MBID_OK, "Ok", true},         {MBID_CANCEL, "Cancel", true},
      {MBID_ABORT, "Abort", true}, {MBID_RETRY, "Retry", true}, {MBID_IGNORE, "Ignore", true},
      {MBID_HELP, "Help", true}, {MBID_ENTER, "Enter", false},  {0, "Yes", false},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(std::to_string(c.ulButtonId) + " " + c.accessibleName);
    EXPECT_EQ(IsButtonNamed(c.accessibleName, ButtonNames(c.ulButtonId)), c.fNamed);
  }
}

// The list published as the control program's load publishes it, with the
// update mutex the hook host creates.
class PublishedList {
 public:
  explicit PublishedList(const std::vector<std::pair<std::string, ULONG>>& profiles) {
    ResetActionPrfList(&pList_, ACTIONPRFLIST_PAGECB);
    for (const auto& [text, ulButtonId] : profiles) {
      // The vector's zeros end the message, as copy writes no terminator, and leave the fields not
      // set below at 0.
      std::vector<BYTE> record(ACTIONPRF_FIXEDCB + text.size() + 1);
      auto* pPrf = reinterpret_cast<PActionPrf>(record.data());
      pPrf->ulButtonId = ulButtonId;
      pPrf->ulAction = ACTION_DEFAULT;
      pPrf->fActive = 1;
      text.copy(pPrf->szMessage, text.size());
      AppendActionPrf(pList_, pPrf);
    }
    PublishActionPrfList(pList_, &pShared_, TRUE);
    DosCreateMutexSem(SEM_UPDATE, &hmtx_, 0, FALSE);
  }
  ~PublishedList() {
    DosCloseMutexSem(hmtx_);
    DosFreeMem(pShared_);
    DosFreeMem(pList_);
  }

 private:
  PActionPrfList pList_ = nullptr;
  PActionPrfList pShared_ = nullptr;
  HMTX hmtx_ = NULLHANDLE;
};

TEST(FindDialogProfile, FindsTheDialogsTextInThePublishedListWhateverItsLineBreaks) {
  EXPECT_EQ(FindDialogProfile("Close it?\nNow"), std::nullopt);  // nothing published
  PublishedList list({{"Close it?\rNow", MBID_YES}, {"Gr\x94\xE1" "e?", MBID_NO}, {"5 ?", MBID_OK}});
  // The \r of the stored text matches \n and \r\n alike, but not a space.
  const struct {
    const char* utf8;
    ULONG ulButtonId;  // 0: none
  } cases[] = {
      {"Close it?\nNow", MBID_YES},
      {"Close it?\r\nNow", MBID_YES},
      {"Close it? Now", 0},
      {"Gr\xC3\xB6\xC3\x9F" "e?", MBID_NO},
      {"5 \xE2\x82\xAC", 0},  // € has no code page 437 byte, and no stand-in matches "5 ?"
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::optional<ProfileAction> action = FindDialogProfile(c.utf8);
    // 0 can stand for no profile because none in this list has button id 0.
    EXPECT_EQ(action ? action->ulButtonId : 0, c.ulButtonId);
    if (action) {
      EXPECT_EQ(action->ulAction, ULONG(ACTION_DEFAULT));
    }
  }
}

}  // namespace
