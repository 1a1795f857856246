// Colours of a presentation space: the current colours and the logical
// colour table.
#include "presspace.h"

using namespace gpi;

extern "C" {

// The colour is stored as given, not as its RGB value, so a later GpiCreateLogColorTable can
// change what it stands for. One that does not resolve is refused and the current colour stays.
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || ps->colors.RgbOf(lColor) == CLR_ERROR) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG APIENTRY GpiQueryColor(HPS hps) {
  PresSpace* ps = PresSpaceOf(hps);
  return ps ? ps->color : CLR_ERROR;
}

BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || ps->colors.RgbOf(lColor) == CLR_ERROR) return FALSE;
  ps->backColor = lColor;
  return TRUE;
}

LONG APIENTRY GpiQueryBackColor(HPS hps) {
  PresSpace* ps = PresSpaceOf(hps);
  return ps ? ps->backColor : CLR_ERROR;
}

// Only the table changes: the current colours are neither converted nor checked against the new
// one.
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                     PLONG alTable) {
  PresSpace* ps = PresSpaceOf(hps);
  return ps && ps->colors.Load(flOptions, lFormat, lStart, lCount, alTable);
}

// The array position is itself the item number given to Data, so wanting one item means asking for
// those before it too. A count of 0 succeeds even with a null array.
BOOL APIENTRY GpiQueryColorData(HPS hps, LONG lCount, PLONG alArray) {
  PresSpace* ps = PresSpaceOf(hps);
  if (!ps || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  for (LONG i = 0; i < lCount; ++i) alArray[i] = ps->colors.Data(i);
  return TRUE;
}

LONG APIENTRY GpiQueryColorIndex(HPS hps, ULONG, LONG lRgbColor) {
  PresSpace* ps = PresSpaceOf(hps);
  return ps ? ps->colors.IndexOf(lRgbColor) : CLR_ERROR;
}

LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
  PresSpace* ps = PresSpaceOf(hps);
  return ps ? ps->colors.RgbOf(lColorIndex) : CLR_ERROR;
}

}  // extern "C"
