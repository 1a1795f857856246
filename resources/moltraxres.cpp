// MOLTRAX's own resources, the same in every language, loaded from the
// executable itself (module 0).
//
// The pictures: the program icon, the status icons of the Session page (a
// traffic light) and the pointers of dragging a profile between the lists.
// All are 32 by 32, the system's icon and pointer size; the drag pointers
// are black and white, their hot spot at the middle of the left edge, where
// the arrow of a move or copy points.
//
// The help table of the settings window and the subtables of its windows. No
// control of the Session, Actions or Journal page or of the action profile
// dialog has a panel of its own, so a help request anywhere in one of them leads to
// the window's extended help.
#include <array>
#include <iterator>

#include "os2.h"
#include "pointerids.h"

namespace {

// The program icon: a yellow word on a teal square lit from the top left.
constexpr const char* kProgramIconRows[] = {
    "oooooooooooooooooooooooooooooooo",
    "ooooooooooooooooooooooooooooooo#",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCyyCCCCyyCyyyyyyyyCyyCCCCyyC##",
    "ooCyyyCCyyyCCCCyyCCCCCyyCCyyCC##",
    "ooCyyyyyyyyCCCCyyCCCCCyyCCyyCC##",
    "ooCyyCyyCyyCCCCyyCCCCCCyyyyCCC##",
    "ooCyyCCCCyyCCCCyyCCCCCCCyyCCCC##",
    "ooCyyCCCCyyCCCCyyCCCCCCyyyyCCC##",
    "ooCyyCCCCyyCCCCyyCCCCCyyCCyyCC##",
    "ooCyyCCCCyyCCCCyyCCCCCyyCCyyCC##",
    "ooCyyCCCCyyCCCCyyCCCCyyCCCCyyC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "ooCCCCCCCCCCCCCCCCCCCCCCCCCCCC##",
    "oo##############################",
    "o###############################",
};

// The status icons: a traffic light on black, its lit lamps bright (small
// letters), the others dark (capitals).
constexpr int kIconSize = 32;
using IconRows = std::array<std::array<char, kIconSize + 1>, kIconSize>;

// A lamp's eight rows, in the colour letter c.
constexpr const char* kLampRows[] = {
    "#########ddddd#cc#ddddd#########", "#########ddddccccccdddd#########", "#########ddd#cccccc#ddd#########",
    "#########dddccccccccddd#########", "#########dddccccccccddd#########", "#########ddd#cccccc#ddd#########",
    "#########ddddccccccdddd#########", "#########ddddd#cc#ddddd#########",
};
constexpr const char kCaseRow[] = "#########dddddddddddddd#########";
constexpr const char kBlackRow[] = "################################";

// The case between two black rows, the lamps from the top at rows 2, 12 and
// 22, a row of the case between them.
constexpr IconRows TrafficLight(bool fRed, bool fYellow, bool fGreen) {
  IconRows rows{};
  const auto put = [&rows](int row, const char* text, char colour) {
    for (int i = 0; i < kIconSize; ++i) rows[row][i] = text[i] == 'c' ? colour : text[i];
  };
  for (int row = 0; row < kIconSize; ++row) put(row, row == 0 || row == kIconSize - 1 ? kBlackRow : kCaseRow, 0);
  const char lamps[] = {fRed ? 'r' : 'R', fYellow ? 'y' : 'Y', fGreen ? 'g' : 'G'};
  for (int lamp = 0; lamp < 3; ++lamp)
    for (int row = 0; row < 8; ++row) put(2 + 10 * lamp + row, kLampRows[row], lamps[lamp]);
  return rows;
}

template <const IconRows& kRows>
constexpr std::array<const char*, kIconSize> RowsOf() {
  std::array<const char*, kIconSize> pointers{};
  for (int row = 0; row < kIconSize; ++row) pointers[row] = kRows[row].data();
  return pointers;
}

constexpr IconRows kNotActiveArt = TrafficLight(true, false, false);
constexpr IconRows kActivatingArt = TrafficLight(true, true, false);
constexpr IconRows kActiveArt = TrafficLight(false, false, true);
constexpr IconRows kDeactivatingArt = TrafficLight(false, true, false);
constexpr auto kNotActiveRows = RowsOf<kNotActiveArt>();
constexpr auto kActivatingRows = RowsOf<kActivatingArt>();
constexpr auto kActiveRows = RowsOf<kActiveArt>();
constexpr auto kDeactivatingRows = RowsOf<kDeactivatingArt>();

constexpr const char* kDragMoveRows[] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    ".....ooo",
    "....oo#o............oooooooooooo",
    "...oo##o............o##########o",
    "..oo###o............o#oooooooo#o",
    ".oo####oooooooooooooo#oooooooo#o",
    "oo##################o#oooooooo#o",
    "o###################o#oooooooo#o",
    "####################o#oooooooo#o",
    "o###################o#oooooooo#o",
    "oo##################o#oooooooo#o",
    ".oo####oooooooooooooo#oooooooo#o",
    "..oo###o............o#oooooooo#o",
    "...oo##o............o##########o",
    "....oo#o............oooooooooooo",
    ".....ooo",
};

// A copy: the same arrow, filled with a checkered pattern.
constexpr const char* kDragCopyRows[] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    ".....ooo",
    "....oo#o............oooooooooooo",
    "...oo##o............o##########o",
    "..oo###o............o#oooooooo#o",
    ".oo##o#oooooooooooooo#oooooooo#o",
    "oo##o###############o#oooooooo#o",
    "o##o#o#o#o#o#o#o#o##o#oooooooo#o",
    "##o#o#o#o#o#o#o#o#o#o#oooooooo#o",
    "o##o#o#o#o#o#o#o#o##o#oooooooo#o",
    "oo##o###############o#oooooooo#o",
    ".oo##o#oooooooooooooo#oooooooo#o",
    "..oo###o............o#oooooooo#o",
    "...oo##o............o##########o",
    "....oo#o............oooooooooooo",
    ".....ooo",
};

// No drop here: the arrow and box below a no-entry sign.
constexpr const char* kDragRefusedRows[] = {
    "...........oooo##oooo",
    "..........oo########oo",
    ".........oo##########oo",
    "........oo############oo",
    "........o##############o",
    "........o##############o",
    ".......oo##############oo",
    ".......o###oooooooooo###o",
    ".......o###oooooooooo###o",
    ".......oo##############oo",
    "........o##############o",
    "........o##############o",
    "........oo############oo",
    ".........oo##########oo",
    "..........oo########oo",
    "...........oooo##oooo",
    ".....ooo......oooo",
    "....oo#o............oooooooooooo",
    "...oo##o............o##########o",
    "..oo###o............o#oooooooo#o",
    ".oo####oooooooooooooo#oooooooo#o",
    "oo##################o#oooooooo#o",
    "o###################o#oooooooo#o",
    "####################o#oooooooo#o",
    "o###################o#oooooooo#o",
    "oo##################o#oooooooo#o",
    ".oo####oooooooooooooo#oooooooo#o",
    "..oo###o............o#oooooooo#o",
    "...oo##o............o##########o",
    "....oo#o............oooooooooooo",
    ".....ooo",
};

// Above the target list, which scrolls up.
constexpr const char* kScrollUpRows[] = {
    "",
    "",
    "..............oooo",
    ".............oo##oo",
    "............oo####oo",
    "...........oo######oo",
    "..........oo########oo",
    ".........oo##########oo",
    "........oo############oo",
    ".......oo##############oo",
    "......oo################oo",
    ".....oo##################oo",
    "....oo####################oo",
    "....o######################o",
    "....oooooooo########oooooooo",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........oooooooooo",
};

// Below the target list, which scrolls down.
constexpr const char* kScrollDownRows[] = {
    "",
    "",
    "...........oooooooooo",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "...........o########o",
    "....oooooooo########oooooooo",
    "....o######################o",
    "....oo####################oo",
    ".....oo##################oo",
    "......oo################oo",
    ".......oo##############oo",
    "........oo############oo",
    ".........oo##########oo",
    "..........oo########oo",
    "...........oo######oo",
    "............oo####oo",
    ".............oo##oo",
    "..............oooo",
};

// A removal: a small ring and a curved bracket left of a box.
constexpr const char* kDragRemoveRows[] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "...........oooo",
    "...........o##o.ooooooooooooooo",
    "..........oo##o.o#############o",
    "..oooooo..o##oo.o#ooooooooooo#o",
    ".oo####oooo##o..o#ooooooooooo#o",
    "oo######oo##oo..o#ooooooooooo#o",
    "o##oooo##o##o...o#ooooooooooo#o",
    "o##o..o##o##o...o#ooooooooooo#o",
    "o#oo..oo#o##o...o#ooooooooooo#o",
    "o##o..o##o##o...o#ooooooooooo#o",
    "o##oooo##o##o...o#ooooooooooo#o",
    "oo######oo##o...o#ooooooooooo#o",
    ".oo####ooo##oo..o#ooooooooooo#o",
    "..oooooo.oo##o..o#ooooooooooo#o",
    "..........o##oo.o#############o",
    "..........oo##o.ooooooooooooooo",
    "...........o##o",
    "...........oooo",
};

constexpr OS2POINTERART kProgramIcon = {32, 32, 15, 16, kProgramIconRows, std::size(kProgramIconRows)};
constexpr OS2POINTERART kNotActive = {32, 32, 15, 16, kNotActiveRows.data(), kNotActiveRows.size()};
constexpr OS2POINTERART kActivating = {32, 32, 15, 16, kActivatingRows.data(), kActivatingRows.size()};
constexpr OS2POINTERART kActive = {32, 32, 15, 16, kActiveRows.data(), kActiveRows.size()};
constexpr OS2POINTERART kDeactivating = {32, 32, 15, 16, kDeactivatingRows.data(), kDeactivatingRows.size()};
constexpr OS2POINTERART kDragMove = {32, 32, 0, 16, kDragMoveRows, std::size(kDragMoveRows)};
constexpr OS2POINTERART kDragCopy = {32, 32, 0, 16, kDragCopyRows, std::size(kDragCopyRows)};
constexpr OS2POINTERART kDragRefused = {32, 32, 0, 16, kDragRefusedRows, std::size(kDragRefusedRows)};
constexpr OS2POINTERART kScrollUp = {32, 32, 0, 16, kScrollUpRows, std::size(kScrollUpRows)};
constexpr OS2POINTERART kScrollDown = {32, 32, 0, 16, kScrollDownRows, std::size(kScrollDownRows)};
constexpr OS2POINTERART kDragRemove = {32, 32, 0, 16, kDragRemoveRows, std::size(kDragRemoveRows)};

constexpr ULONG SubTable(USHORT id) { return 0xFFFF0000 | id; }

const HELPTABLE kSettingsHelpTable[] = {
    {544, SubTable(544), 544},  // the Session page
    {560, SubTable(560), 560},  // the Actions page
    {576, SubTable(576), 576},  // the action profile dialog
    {624, SubTable(624), 624},  // the Sniffer
    {640, SubTable(640), 640},  // the Journal page
    {0, 0, 0},
};
// Two words per entry, and no entry.
const HELPSUBTABLE kNoControlHelp[] = {2, 0};

}  // namespace

OS2_RESOURCES(OS2_RESOURCE(RT_POINTER, IDP_PROGRAM, kProgramIcon),
              OS2_RESOURCE(RT_POINTER, IDP_STATUS_NOT_ACTIVE, kNotActive),
              OS2_RESOURCE(RT_POINTER, IDP_STATUS_ACTIVATING, kActivating),
              OS2_RESOURCE(RT_POINTER, IDP_STATUS_ACTIVE, kActive),
              OS2_RESOURCE(RT_POINTER, IDP_STATUS_DEACTIVATING, kDeactivating),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_MOVE, kDragMove),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_COPY, kDragCopy),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_REFUSED, kDragRefused),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_SCROLL_UP, kScrollUp),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_SCROLL_DOWN, kScrollDown),
              OS2_RESOURCE(RT_POINTER, IDP_DRAG_REMOVE, kDragRemove),
              OS2_RESOURCE(RT_HELPTABLE, 2048, kSettingsHelpTable),
              OS2_RESOURCE(RT_HELPSUBTABLE, 544, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 560, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 576, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 624, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 640, kNoControlHelp));
