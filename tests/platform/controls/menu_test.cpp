// The pop-up menu: loading, item attributes, WinPopupMenu's placing, and
// what its owner receives for keys and clicks through the input path.
#include <cairo.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "os2/pminput.h"
#include "os2/pmscreenshot.h"
#include "pm_fixture.h"
#include "test_env.h"

namespace {

// Opens a small pop-up menu over a client window and checks its placing, its item attributes, its
// painting and what its owner is sent. The fixture creates the menu from a static template as a
// hidden object window; Popup shows it, and queued keys and clicks then work on it once Drain has
// run. OwnerProc records WM_MENUEND and WM_COMMAND as strings in g_owned, which the tests compare
// with the expected sequence. A menu left open affects the next Popup, which first ends it and so
// adds a WM_MENUEND.
constexpr USHORT kMenuId = 100;
// These numbers reappear in the expected strings: "WM_COMMAND 12 2 0" is the choice of kExit.
constexpr USHORT kOpen = 10, kSave = 11, kExit = 12, kCheck = 13;

// The separator counts as an item: it makes the count 5 and puts kExit at position 3. The tilde
// stands before the mnemonic, so Exit answers to x. One item starts disabled and one checked, for
// the tests of keys and attributes.
constexpr OS2MENUITEM kItems[] = {
    {MIS_TEXT, 0, kOpen, "~Open"},
    {MIS_TEXT, MIA_DISABLED, kSave, "~Save"},
    {MIS_SEPARATOR, 0, 0, nullptr},
    {MIS_TEXT, 0, kExit, "E~xit"},
    {MIS_TEXT, MIA_CHECKED, kCheck, "~Check"},
};
constexpr OS2MENUTEMPLATE kTemplate = {437, "8.Helv", kItems, std::size(kItems)};

// Global, as a window procedure has no access to the fixture; the constructor empties it for each
// test.
std::vector<std::string> g_owned;  // what the owner received

// For a command it writes the item, the source and whether the mouse was used. "WM_COMMAND 12 2 1"
// is item 12 chosen from a menu by a click; a choice by key ends in 0.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MENUEND)
    g_owned.push_back("WM_MENUEND " + std::to_string(SHORT1FROMMP(mp1)));
  else if (msg == WM_COMMAND)
    g_owned.push_back("WM_COMMAND " + std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT1FROMMP(mp2)) +
                      " " + std::to_string(SHORT2FROMMP(mp2)));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Menu : public PmTest {
 protected:
  // The owner has the focus before any menu opens, so the tests can check that it gets it back.
  Menu() {
    g_owned.clear();
    WinRegisterClass(hab_, "MenuOwner", OwnerProc, 0, 0);
    frame_ = MakeFrame(100, 100, 300, 200);
    owner_ = WinCreateWindow(frame_, "MenuOwner", "", WS_VISIBLE, 0, 0, 300, 200, frame_, HWND_TOP, FID_CLIENT, nullptr,
                             nullptr);
    WinSetFocus(HWND_DESKTOP, owner_);
    // Under HWND_OBJECT the menu is on no screen until it is popped up. The template goes in as
    // control data, whose parameter is not const, hence the cast. The id is the one WM_MENUEND
    // reports.
    menu_ = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, owner_, HWND_BOTTOM, kMenuId,
                            const_cast<OS2MENUTEMPLATE*>(&kTemplate), nullptr);
  }
  // The menu was not created as a child of the frame, so destroying the frame is not relied on to
  // remove it. It goes first, while its owner still exists.
  ~Menu() override {
    WinDestroyWindow(menu_);
    WinDestroyWindow(frame_);
  }

  BOOL Popup(LONG x, LONG y, LONG item, ULONG fs) { return WinPopupMenu(HWND_DESKTOP, owner_, menu_, x, y, item, fs); }
  // The centre of an item on the desktop.
  POINTL ItemCentre(USHORT id) {
    RECTL r{};
    // The rectangle is in the menu's coordinates and is mapped to the desktop below. That depends
    // on where the menu is now, so this must be called after Popup.
    EXPECT_TRUE(WinSendMsg(menu_, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(menu_, HWND_DESKTOP, &p, 1);
    return p;
  }
  bool Showing() { return WinIsWindowVisible(menu_); }

  HWND frame_, owner_, menu_;
};

// Input: a virtual key, a character, or a click of a button on an item
// (id 0: outside the menu) or its release alone.
struct Key {
  USHORT vk;
};
struct Char {
  char ch;
};
struct Click {
  int button;
  USHORT item;
  // Leaves out the press, for a button that was already down when the menu opened.
  bool releaseOnly = false;
};
using Input = std::variant<Key, Char, Click>;

// Indexed by button number 1 to 3; the 0 in front only fills the unused slot.
constexpr ULONG kDown[] = {0, WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
constexpr ULONG kUp[] = {0, WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};

struct Case {
  const char* name;
  ULONG fs;
  // The item the menu opens on, or 0 for none.
  USHORT defaultItem;
  std::vector<Input> input;
  // Delivered in order, with the queue run after each.
  std::vector<std::string> owner;
  // True where the input must neither choose nor close.
  bool stillShowing;
};

// WM_MENUEND comes before WM_COMMAND in all expected choices. A disabled item can hold the
// highlight but not be chosen: from Open the first Down goes to Save, the second passes the
// separator to Exit, and Enter gives 12. Without PU_KEYBOARD Enter and mnemonics are dead, but
// Escape still closes.
TEST_F(Menu, WhatTheOwnerReceivesForKeysAndClicks) {
  const Case cases[] = {
      {"Enter on the default item",
       PU_KEYBOARD,
       kOpen,
       {Key{VK_ENTER}},
       {"WM_MENUEND 100", "WM_COMMAND 10 2 0"},
       false},
      {"Down passes the disabled item and the separator",
       PU_KEYBOARD,
       kOpen,
       {Key{VK_DOWN}, Key{VK_DOWN}, Key{VK_ENTER}},
       {"WM_MENUEND 100", "WM_COMMAND 12 2 0"},
       false},
      {"Up goes round the top",
       PU_KEYBOARD,
       kOpen,
       {Key{VK_UP}, Key{VK_ENTER}},
       {"WM_MENUEND 100", "WM_COMMAND 13 2 0"},
       false},
      {"End then Home",
       PU_KEYBOARD,
       kExit,
       {Key{VK_END}, Key{VK_HOME}, Key{VK_NEWLINE}},
       {"WM_MENUEND 100", "WM_COMMAND 10 2 0"},
       false},
      {"Enter on a disabled item does nothing", PU_KEYBOARD, kSave, {Key{VK_ENTER}}, {}, true},
      {"a mnemonic chooses its item", PU_KEYBOARD, kOpen, {Char{'X'}}, {"WM_MENUEND 100", "WM_COMMAND 12 2 0"}, false},
      {"a disabled item's mnemonic does nothing", PU_KEYBOARD, kOpen, {Char{'s'}}, {}, true},
      {"Escape closes without a command", PU_KEYBOARD, kOpen, {Key{VK_ESC}}, {"WM_MENUEND 100"}, false},
      {"without PU_KEYBOARD Enter does nothing", PU_NONE, kOpen, {Key{VK_ENTER}, Char{'x'}}, {}, true},
      {"without PU_KEYBOARD Escape still closes", PU_NONE, kOpen, {Key{VK_ESC}}, {"WM_MENUEND 100"}, false},
      {"button 1 chooses by default", PU_NONE, 0, {Click{1, kExit}}, {"WM_MENUEND 100", "WM_COMMAND 12 2 1"}, false},
      {"a click on a disabled item does nothing", PU_NONE, 0, {Click{1, kSave}}, {}, true},
      {"a click elsewhere closes without a command", PU_KEYBOARD, kOpen, {Click{1, 0}}, {"WM_MENUEND 100"}, false},
      {"button 2 does not choose unless allowed", PU_MOUSEBUTTON1, 0, {Click{2, kExit}}, {}, true},
      {"button 2 chooses when allowed",
       PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2,
       0,
       {Click{2, kCheck}},
       {"WM_MENUEND 100", "WM_COMMAND 13 2 1"},
       false},
      {"the release of the button held as it opened chooses",
       PU_MOUSEBUTTON2DOWN,
       0,
       {Click{2, kOpen, true}},
       {"WM_MENUEND 100", "WM_COMMAND 10 2 1"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also removes the WM_MENUEND of a menu that the case before had to close by Escape.
    g_owned.clear();
    ASSERT_TRUE(Popup(400, 400, c.defaultItem, c.fs));
    Drain();
    for (const Input& in : c.input) {
      if (const Key* key = std::get_if<Key>(&in)) {
        PmInputKey(KC_VIRTUALKEY, 0, 0, key->vk);
      } else if (const Char* ch = std::get_if<Char>(&in)) {
        // Through UCHAR, so that a character above 0x7F would not turn into a negative number.
        PmInputKey(KC_CHAR, 0, static_cast<UCHAR>(ch->ch), 0);
      } else {
        const Click& click = std::get<Click>(in);
        // The menu's bottom left corner is at 400,400 and it extends up and right from there, so
        // 10,10 lies outside it.
        const POINTL at = click.item ? ItemCentre(click.item) : POINTL{10, 10};
        if (!click.releaseOnly) PmInputMouse(kDown[click.button], at.x, at.y);
        PmInputMouse(kUp[click.button], at.x, at.y);
      }
      // The queue is run before the next input is made, so that ItemCentre and the next key meet
      // the menu as this one left it.
      Drain();
    }
    EXPECT_EQ(g_owned, c.owner);
    EXPECT_EQ(Showing(), c.stillShowing);
    // Cases that choose nothing leave the menu open. Still open at the next Popup, it would be
    // ended there, and its WM_MENUEND would stand first in that case's record.
    if (Showing()) {
      PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
      Drain();
    }
    EXPECT_FALSE(Showing());
  }
}

TEST_F(Menu, PopupReturnsAtOnceWithTheMenuTakingKeysAndMouseAndGivesThemBack) {
  ASSERT_TRUE(Popup(400, 400, kOpen, PU_KEYBOARD));
  EXPECT_TRUE(Showing());
  // Popping up has moved the menu from the object window to the desktop, while its owner stays the
  // same.
  EXPECT_EQ(WinQueryWindow(menu_, QW_PARENT), WinQueryDesktopWindow(hab_, NULLHANDLE));
  EXPECT_EQ(WinQueryWindow(menu_, QW_OWNER), owner_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), menu_);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), menu_);
  // The menu has focus and capture, yet the frame stays the active window.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  // Opening tells the owner nothing that is recorded here; the first entry comes when the menu
  // ends.
  EXPECT_TRUE(g_owned.empty());

  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_ESC);
  Drain();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner_);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
}

TEST_F(Menu, TheFocusGoingElsewhereClosesIt) {
  const HWND other = MakeButton(frame_, 1, 0);
  ASSERT_TRUE(Popup(400, 400, kOpen, PU_KEYBOARD));
  WinSetFocus(HWND_DESKTOP, other);
  Drain();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(g_owned, std::vector<std::string>{"WM_MENUEND 100"});
  // The closing menu must not pull the focus back to its owner when another window has taken it.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);
}

TEST_F(Menu, PlacedAtThePointOnTheItemAndInsideTheDesktop) {
  const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  SWP swp;
  ASSERT_TRUE(Popup(300, 200, kOpen, PU_NONE));
  WinQueryWindowPos(menu_, &swp);
  EXPECT_EQ(swp.x, 300);  // the bottom left corner at the point
  EXPECT_EQ(swp.y, 200);
  // The point now belongs to the item: the menu is shifted until the centre of Exit lies on
  // 300,200.
  ASSERT_TRUE(Popup(300, 200, kExit, PU_POSITIONONITEM));
  const POINTL centre = ItemCentre(kExit);
  EXPECT_EQ(centre.x, 300);
  EXPECT_EQ(centre.y, 200);
  // Without the constrain flags the menu stays where it was asked to be, even partly off the
  // screen.
  ASSERT_TRUE(Popup(screenCx - 5, -20, kOpen, PU_NONE));
  WinQueryWindowPos(menu_, &swp);
  EXPECT_EQ(swp.x, screenCx - 5);
  EXPECT_EQ(swp.y, -20);
  ASSERT_TRUE(Popup(screenCx - 5, -20, kOpen, PU_HCONSTRAIN | PU_VCONSTRAIN));
  WinQueryWindowPos(menu_, &swp);
  // Moved in just far enough: on a screen 1024 wide, a menu 120 wide asked for at 1019 lands at
  // 904, and its bottom goes from -20 to 0.
  EXPECT_EQ(swp.x, screenCx - swp.cx);
  EXPECT_EQ(swp.y, 0);
  // Popped up again while showing, it ended first.
  EXPECT_EQ(g_owned, std::vector<std::string>(3, "WM_MENUEND 100"));
}

TEST_F(Menu, ItemAttributesAndCount) {
  // Answers the item's attribute bits that are also in the mask.
  auto attr = [this](USHORT id, USHORT mask) {
    return LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(mask)));
  };
  // Changes only the bits in the mask, to their state in value; a mask of MIA_DISABLED with value
  // 0 enables the item.
  auto set = [this](USHORT id, USHORT mask, USHORT value) {
    return WinSendMsg(menu_, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE), MPFROM2SHORT(mask, value)) != nullptr;
  };
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 5u);
  EXPECT_EQ(attr(kSave, MIA_DISABLED | MIA_CHECKED), ULONG{MIA_DISABLED});
  EXPECT_EQ(attr(kCheck, MIA_DISABLED | MIA_CHECKED), ULONG{MIA_CHECKED});
  EXPECT_TRUE(set(kSave, MIA_DISABLED, 0));
  EXPECT_TRUE(set(kOpen, MIA_DISABLED | MIA_CHECKED, MIA_DISABLED | MIA_CHECKED));
  EXPECT_TRUE(set(kCheck, MIA_DISABLED, MIA_DISABLED));  // the mask keeps the check
  EXPECT_EQ(attr(kSave, 0xFFFF), 0u);
  EXPECT_EQ(attr(kOpen, MIA_DISABLED), ULONG{MIA_DISABLED});
  EXPECT_EQ(attr(kCheck, 0xFFFF), ULONG{MIA_DISABLED | MIA_CHECKED});
  EXPECT_FALSE(set(4711, MIA_DISABLED, MIA_DISABLED));
  // An unknown id reads as 0, the same as an item with no attributes, so only the failing set
  // above tells the two apart.
  EXPECT_EQ(attr(4711, 0xFFFF), 0u);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kExit, FALSE), MPVOID)), 3);
  // Positions run from 0 to 4. The macro gives an unsigned half, so it is made a SHORT to compare
  // with the negative MIT_ERROR.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(9), MPVOID))),
            MIT_ERROR);

  // Disabled now, the item's mnemonic does nothing; enabled, Save chooses.
  ASSERT_TRUE(Popup(400, 400, kOpen, PU_KEYBOARD));
  PmInputKey(KC_CHAR, 0, 'o', 0);
  // Both characters are queued before the queue is run. Had "o" still chosen Open, the command
  // would carry 10 instead of 11.
  PmInputKey(KC_CHAR, 0, 's', 0);
  Drain();
  EXPECT_EQ(g_owned, (std::vector<std::string>{"WM_MENUEND 100", "WM_COMMAND 11 2 0"}));
}

TEST_F(Menu, LoadingAMenuThatIsNotThereFails) {
  EXPECT_EQ(WinLoadMenu(owner_, NULLHANDLE, 4711), NULLHANDLE);
  // Read right after the failing call, before another call can set an error of its own.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_RESOURCE_NOT_FOUND);
  // A window that is no menu is refused in the menu's place.
  EXPECT_FALSE(WinPopupMenu(HWND_DESKTOP, owner_, owner_, 0, 0, 0, PU_NONE));
}

// The highlight is painted where the keys put it: the item on the menu's
// highlight colour, the others on the menu's colour.
TEST_F(Menu, TheHighlightIsPaintedWhereTheKeysMoveIt) {
  // Takes a fresh picture of the menu at each call and reads one pixel of the item from it as
  // 0xRRGGBB.
  auto background = [this](USHORT id) {
    const std::string png = TestScratchPath() + "/menu.png";
    EXPECT_TRUE(PmScreenshotWindow(menu_, png.c_str()));
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> shot(
        cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy);
    RECTL r{};
    WinSendMsg(menu_, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
    // The picture's rows count from the top, PM's from the bottom. With a height of 100 and an
    // item from 20 to 40, the middle 30 becomes row 69.
    const LONG row = cairo_image_surface_get_height(shot.get()) - 1 - (r.yBottom + r.yTop) / 2;
    ULONG pixel = 0;
    // A row begins at a multiple of the stride, and a pixel takes 4 bytes. The column is one pel
    // inside the item's left edge, which must show background and not text.
    std::memcpy(&pixel, cairo_image_surface_get_data(shot.get()) + row * cairo_image_surface_get_stride(shot.get()) +
                            (r.xLeft + 1) * 4,
                4);
    // The top byte is not colour and is masked off; system colours have it as 0.
    return static_cast<LONG>(pixel & 0xFFFFFF);
  };
  const LONG menu = WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENU, 0);
  const LONG hilite = WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUHILITEBGND, 0);
  // With equal colours the comparisons below could not tell a highlighted item from a plain one.
  ASSERT_NE(menu, hilite);
  // Asks for the state the menu keeps, as a check apart from what it has painted.
  auto hilited = [this](USHORT id) {
    return LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_HILITED))) != 0;
  };
  ASSERT_TRUE(Popup(400, 400, kOpen, PU_KEYBOARD));
  EXPECT_EQ(background(kOpen), hilite);
  EXPECT_EQ(background(kExit), menu);
  EXPECT_TRUE(hilited(kOpen));
  // Two steps down, since the disabled Save takes the highlight in between.
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_DOWN);
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_DOWN);
  Drain();
  EXPECT_EQ(background(kOpen), menu);
  EXPECT_EQ(background(kExit), hilite);
  EXPECT_FALSE(hilited(kOpen));
  EXPECT_TRUE(hilited(kExit));
}

}  // namespace
