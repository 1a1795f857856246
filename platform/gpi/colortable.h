// A presentation space's logical colour table: the default table (CLR_*
// indexes 0 to 15, the negative CLR_* values and the SYSCLR_* system
// colours) with the entries that GpiCreateLogColorTable added over it, or
// RGB mode (LCOLF_RGB), where a colour is its own RGB value.
#pragma once

#include <map>

#include "os2.h"
#include "os2/gpi.h"

namespace gpi {

class ColorTable {
 public:
  // The RGB value of a colour; CLR_ERROR when the table has no such index.
  LONG RgbOf(LONG color) const;
  // The index whose colour is the RGB value, else the nearest one.
  LONG IndexOf(LONG rgb) const;
  // What GpiCreateLogColorTable does; false for a bad format or table.
  bool Load(ULONG options, LONG format, LONG start, LONG count, const LONG* table);
  // QCD_LCT_FORMAT, QCD_LCT_LOINDEX, QCD_LCT_HIINDEX, QCD_LCT_OPTIONS.
  LONG Data(LONG item) const;

 private:
  std::map<LONG, LONG> added_;  // index to RGB
  LONG format_ = LCOLF_DEFAULT;
  ULONG options_ = 0;
};

}  // namespace gpi
