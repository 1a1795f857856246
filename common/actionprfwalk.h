// The walk over the records of an action profile list, for the control
// program and for the recognition hook, which runs it in every process on
// every focus change of a message box: it allocates nothing and reads the
// list in place.
//
// A list read from the settings file or from the shared block may be corrupt.
// The walk therefore never reads outside the list's bound (its committed
// size, at most the object's 65536 bytes) and ends at the first record that
// is not whole, exactly as if ulCount ended there: a record is whole when its
// cb covers the fixed part and a NUL, stays inside the bound, and its text
// ends with a NUL inside its cb.
#pragma once

#include <cstdint>
#include <cstring>

#include "actionprf.h"

// Where a walk ended: the records passed and the offset just behind the last.
struct ActionPrfWalk {
  ULONG ulCount;
  ULONG cbUsed;
};

// The bytes of a list that a walk may read.
inline ULONG ActionPrfListBound(const ActionPrfList* pList) {
  return pList->cbCommitted < ACTIONPRFLIST_MAXCB ? pList->cbCommitted : ACTIONPRFLIST_MAXCB;
}

inline bool IsWholeActionPrf(const BYTE* pbList, ULONG off, ULONG cbBound) {
  if (off > cbBound || cbBound - off < ACTIONPRF_MINCB) return false;
  const ULONG cb = reinterpret_cast<const ActionPrf*>(pbList + off)->cb;
  if (cb < ACTIONPRF_MINCB || cb > cbBound - off) return false;
  // A record's last byte is the text's NUL or a zeroed spare byte behind it,
  // so one load usually settles it; only a record with used spare bytes is
  // searched.
  return pbList[off + cb - 1] == 0 || std::memchr(pbList + off + ACTIONPRF_FIXEDCB, 0, cb - ACTIONPRF_FIXEDCB) != nullptr;
}

// Calls visit(const ActionPrf* pPrf, ULONG offset) for each whole record in
// list order; visit returns false to end the walk after that record. The
// result counts the records visited. visit may move the record it is given
// to a lower offset: the walk reads the record's cb before the call.
template <typename Visit>
ActionPrfWalk WalkActionPrfList(const ActionPrfList* pList, Visit&& visit) {
  const BYTE* pbList = reinterpret_cast<const BYTE*>(pList);
  const ULONG cbBound = ActionPrfListBound(pList);
  const ULONG ulCount = pList->ulCount;
  ActionPrfWalk walk{0, sizeof(ActionPrfList)};
  while (walk.ulCount < ulCount && IsWholeActionPrf(pbList, walk.cbUsed, cbBound)) {
    const ActionPrf* pPrf = reinterpret_cast<const ActionPrf*>(pbList + walk.cbUsed);
    const ULONG cb = pPrf->cb;
    const bool fGoOn = visit(pPrf, walk.cbUsed);
    ++walk.ulCount;
    walk.cbUsed += cb;
    if (!fGoOn) break;
  }
  return walk;
}

// The whole records of a list and its used size behind the last of them.
inline ActionPrfWalk MeasureActionPrfList(const ActionPrfList* pList) {
  return WalkActionPrfList(pList, [](const ActionPrf*, ULONG) { return true; });
}

// A box text prepared for many compares: its length with the NUL, and its
// first and last eight bytes (the NUL included) as two words. Two word
// compares settle most records without a call: they cover the whole text when
// it is at most 16 bytes long with its NUL, and texts that differ usually do
// so at their start or in their length (which moves the NUL).
class ActionPrfTextKey {
 public:
  explicit ActionPrfTextKey(PCSZ pszText)
      : pszText_(pszText), cbText_(static_cast<ULONG>(std::strlen(pszText)) + 1) {
    if (cbText_ >= sizeof(std::uint64_t)) {
      head_ = Word(pszText);
      tail_ = Word(pszText + cbText_ - sizeof(std::uint64_t));
    }
  }
  // Whether the record's text area of cbArea bytes at pchArea starts with
  // the text and its NUL.
  bool Matches(const CHAR* pchArea, ULONG cbArea) const {
    if (cbArea < cbText_) return false;
    if (cbText_ < sizeof(std::uint64_t)) return std::memcmp(pchArea, pszText_, cbText_) == 0;
    if (Word(pchArea) != head_ || Word(pchArea + cbText_ - sizeof(std::uint64_t)) != tail_) return false;
    return cbText_ <= 2 * sizeof(std::uint64_t) || std::memcmp(pchArea, pszText_, cbText_) == 0;
  }

 private:
  static std::uint64_t Word(const CHAR* pch) {
    std::uint64_t word;
    std::memcpy(&word, pch, sizeof word);
    return word;
  }

  PCSZ pszText_;
  ULONG cbText_;
  std::uint64_t head_ = 0;
  std::uint64_t tail_ = 0;
};

// How a box's line breaks compare with a profile's. A PM box's text is
// compared byte for byte, as the system always did; a desktop toolkit writes
// LF where the system's own texts have CR, so for its dialogs a line break of
// any form (CR, LF, CR LF) equals any other.
enum class LineBreaks { kExact, kAnyForm };

// The bytes of the line break at pch, of which cbLeft may be read: 2 for
// CR LF, 1 for a lone CR or LF, 0 where no line break starts.
inline ULONG LineBreakCb(const CHAR* pch, ULONG cbLeft) {
  if (cbLeft == 0 || (pch[0] != '\r' && pch[0] != '\n')) return 0;
  return pch[0] == '\r' && cbLeft > 1 && pch[1] == '\n' ? 2 : 1;
}

// Whether the record's text area of cbArea bytes at pchArea starts with the
// text and its NUL, each line break equal to one of any form.
inline bool MatchesWithAnyLineBreaks(const CHAR* pchArea, ULONG cbArea, PCSZ pszText) {
  const ULONG cbText = static_cast<ULONG>(std::strlen(pszText)) + 1;
  ULONG iArea = 0;
  ULONG iText = 0;
  while (iArea < cbArea) {
    const ULONG cbAreaBreak = LineBreakCb(pchArea + iArea, cbArea - iArea);
    const ULONG cbTextBreak = LineBreakCb(pszText + iText, cbText - iText);
    if (cbAreaBreak && cbTextBreak) {
      iArea += cbAreaBreak;
      iText += cbTextBreak;
      continue;
    }
    if (pchArea[iArea] != pszText[iText]) return false;
    if (pszText[iText] == 0) return true;
    ++iArea;
    ++iText;
  }
  return false;
}

// The first active, not deleted profile whose text is exactly pszText (the
// recognition hook's match), its line breaks compared as lineBreaks says. A
// profile without a text answers no box: it is a predefined one whose
// library could not be loaded. An exact text is prepared once, so each
// record costs two word compares and, only when both agree on a text longer
// than 16 bytes, a bounded compare of the whole.
inline const ActionPrf* FindActiveActionPrf(const ActionPrfList* pList, PCSZ pszText,
                                            LineBreaks lineBreaks = LineBreaks::kExact) {
  const ActionPrfTextKey key(pszText);
  const auto matches = [&](const ActionPrf* pPrf) {
    const ULONG cbArea = pPrf->cb - ACTIONPRF_FIXEDCB;
    return lineBreaks == LineBreaks::kExact ? key.Matches(pPrf->szMessage, cbArea)
                                            : MatchesWithAnyLineBreaks(pPrf->szMessage, cbArea, pszText);
  };
  const ActionPrf* pMatch = nullptr;
  WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG) {
    if (pPrf->fActive && !pPrf->fDeleted && pPrf->szMessage[0] && matches(pPrf)) pMatch = pPrf;
    return pMatch == nullptr;
  });
  return pMatch;
}
