// System values: the metrics and settings of a PM desktop, for a display of
// the desktop's size.
#include <algorithm>

#include "pm.h"
#include "shared.h"

namespace pm {
namespace {

struct SysValue {
  LONG index;
  LONG value;
};

// The values that do not depend on the screen size.
constexpr SysValue kFixedValues[] = {
    {SV_SWAPBUTTON, 0},        {SV_DBLCLKTIME, 500},      {SV_CXDBLCLK, 4},          {SV_CYDBLCLK, 4},
    {SV_CXSIZEBORDER, 4},      {SV_CYSIZEBORDER, 4},      {SV_ALARM, 1},             {SV_CURSORRATE, 500},
    {SV_FIRSTSCROLLRATE, 200}, {SV_SCROLLRATE, 50},       {SV_CXVSCROLL, 16},        {SV_CYHSCROLL, 16},
    {SV_CYVSCROLLARROW, 16},   {SV_CXHSCROLLARROW, 16},   {SV_CXBORDER, 1},          {SV_CYBORDER, 1},
    {SV_CXDLGFRAME, 3},        {SV_CYDLGFRAME, 3},        {SV_CYTITLEBAR, 20},       {SV_CYVSLIDER, 16},
    {SV_CXHSLIDER, 16},        {SV_CXMINMAXBUTTON, 20},   {SV_CYMINMAXBUTTON, 20},   {SV_CYMENU, 20},
    {SV_CXICON, 32},           {SV_CYICON, 32},           {SV_CXPOINTER, 32},        {SV_CYPOINTER, 32},
    {SV_CMOUSEBUTTONS, 3},     {SV_MOUSEPRESENT, 1},      {SV_CXMOTIONSTART, 6},     {SV_CYMOTIONSTART, 6},
};

const SysValue* FindFixed(LONG index) {
  auto it = std::find_if(std::begin(kFixedValues), std::end(kFixedValues),
                         [index](const SysValue& v) { return v.index == index; });
  return it == std::end(kFixedValues) ? nullptr : it;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
  switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
      return ScreenWidth();
    case SV_CYSCREEN:
      return ScreenHeight();
    case SV_CYFULLSCREEN:  // the client area of a maximized window below its title bar
      return ScreenHeight() - FindFixed(SV_CYTITLEBAR)->value;
  }
  const SysValue* fixed = FindFixed(iSysValue);
  if (!fixed) {
    SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
  }
  return fixed->value;
}
