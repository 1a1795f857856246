// The notebook control: its pages and their order, the page windows it
// shows and sizes, and the turns of the page by every way the user has, as
// the notifications its owner receives.
#include <gmock/gmock.h>

#include "notebook.h"
#include "os2/pminput.h"
#include "pm_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The procedure the frame had before OwnerProc took its place; OwnerProc hands each message on to
// it. It is a global, like the two below, because a window procedure is a plain function that
// cannot reach the fixture.
PFNWP g_frameProc = nullptr;
// Grows across a whole test, in the order the notifications arrive; the fixture's constructor
// empties it so that no test sees another's notes.
std::vector<std::string> g_notes;
bool g_refuse = false;

// The owner: records the notebook's notifications and refuses turns when told.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The notebook is created with the id FID_CLIENT, so this lets through its notifications and not
  // those of other controls. The note pointer in mp2 is read only for the two page codes.
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == FID_CLIENT) {
    auto* psn = static_cast<PAGESELECTNOTIFY*>(mp2);
    const USHORT code = SHORT2FROMMP(mp1);
    if (code == BKN_PAGESELECTEDPENDING || code == BKN_PAGESELECTED)
      g_notes.push_back(std::string(code == BKN_PAGESELECTED ? "selected " : "pending ") +
                        std::to_string(psn->ulPageIdCur) + ">" + std::to_string(psn->ulPageIdNew));
    // A zero new page id is the owner's refusal. It is written after the note was taken, so the
    // log still shows which page was asked for.
    if (code == BKN_PAGESELECTEDPENDING && g_refuse) psn->ulPageIdNew = 0;
  }
  return g_frameProc(hwnd, msg, mp1, mp2);
}

// The one control of each page, found by its id 10: the place for the focus when a key is to come
// from inside a page.
constexpr OS2DLGITEM kPageItems[] = {
    {WC_BUTTON, "~Push", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14, 10, nullptr, 0}};
// All three dialogs are made from this one template, so ThreePages has to give each an id of its
// own.
constexpr OS2DLGTEMPLATE kPage = {0, 0, "", 0, 0, 100, 60, 437, nullptr, OS2_ITEMS(kPageItems)};

// Builds a sizeable frame with a notebook of 480 by 380 in it. The frame is subclassed before the
// notebook exists, so OwnerProc is in place from the notebook's first notification on.
class Notebook : public PmTest {
 protected:
  Notebook() {
    g_notes.clear();
    g_refuse = false;
    frame_ = MakeFrame(20, 20, 500, 400, FCF_SIZEBORDER);
    g_frameProc = WinSubclassWindow(frame_, OwnerProc);
    book_ = WinCreateWindow(frame_, WC_NOTEBOOK, "", WS_VISIBLE | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT, 10, 10, 480,
                            380, frame_, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  }
  // Returns the new page's id, or 0 when the page could not be inserted. The reference page
  // matters for BKA_NEXT and BKA_PREV, which place the new page beside it.
  ULONG Insert(USHORT style, USHORT order = BKA_LAST, ULONG ref = 0) {
    return LONGFROMMR(WinSendMsg(book_, BKM_INSERTPAGE, MPFROMLONG(ref), MPFROM2SHORT(style, order)));
  }
  // The halves of mp2 are the other way round from Insert: order first, then style. A style of 0
  // accepts a page of either kind, and 0 is the answer when there is no such page.
  ULONG Query(USHORT order, USHORT style = 0, ULONG ref = 0) {
    return LONGFROMMR(WinSendMsg(book_, BKM_QUERYPAGEID, MPFROMLONG(ref), MPFROM2SHORT(order, style)));
  }
  ULONG Top() { return Query(BKA_TOP); }
  // Three major pages "~One", "~Two", "T~hree" with dialogs of ids 501 to 503.
  void ThreePages() {
    const char* tabs[] = {"~One", "~Two", "T~hree"};
    for (int i = 0; i < 3; ++i) {
      // BKA_AUTOPAGESIZE makes the notebook fit the page's window to the page area, whatever size
      // the dialog was created with.
      pages_[i] = Insert(BKA_MAJOR | BKA_AUTOPAGESIZE);
      dialogs_[i] = WinCreateDlg(book_, book_, nullptr, &kPage, nullptr);
      WinSetWindowUShort(dialogs_[i], QWS_ID, static_cast<USHORT>(501 + i));
      WinSendMsg(book_, BKM_SETTABTEXT, MPFROMLONG(pages_[i]), MPFROMP(tabs[i]));
      WinSendMsg(book_, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pages_[i]), MPFROMHWND(dialogs_[i]));
    }
  }
  // Spells a turn just as OwnerProc notes it, so the two must change together: Turn(1, 3, false)
  // gives "pending 1>3".
  std::string Turn(ULONG a, ULONG b, bool done = true) {
    return std::string(done ? "selected " : "pending ") + std::to_string(a) + ">" + std::to_string(b);
  }
  // Takes a point in the notebook's coordinates, as Layout gives them, and maps it to the
  // desktop's, which the mouse input needs. The turn has happened by the time this returns,
  // because Drain dispatches the input.
  void Click(POINTL at) {
    WinMapWindowPoints(book_, HWND_DESKTOP, &at, 1);
    PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON1UP, at.x, at.y);
    Drain();
  }
  static POINTL Middle(const RECTL& r) { return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2}; }
  // Worked out anew at each call from the notebook as it is now; a layout kept from before a
  // change of size no longer fits.
  pm::NotebookLayout Layout() { return pm::LayOutNotebook(book_, *pm::NotebookDataOf(book_)); }

  HWND frame_, book_;
  // The same index means the same page in both arrays: pages_[1] is the id of "~Two" and
  // dialogs_[1] its window. They stay zero until ThreePages has run.
  ULONG pages_[3] = {};
  HWND dialogs_[3] = {};
};

TEST_F(Notebook, PagesKeepTheirOrderAndTheFirstIsOnTopWithoutATurn) {
  const ULONG b = Insert(BKA_MAJOR);
  // BKA_FIRST puts this page before b, though b was there earlier. With c after b and d before c,
  // the order ends as a, b, d, c.
  const ULONG a = Insert(BKA_MAJOR, BKA_FIRST);
  const ULONG c = Insert(BKA_MINOR, BKA_NEXT, b);
  const ULONG d = Insert(BKA_MAJOR, BKA_PREV, c);  // between b and c
  // No page has the id 999, so nothing is inserted; the count of 4 further down confirms it.
  EXPECT_EQ(Insert(BKA_MAJOR, BKA_NEXT, 999), 0u);
  EXPECT_THAT((std::vector<ULONG>{Query(BKA_FIRST), Query(BKA_NEXT, 0, a), Query(BKA_NEXT, 0, b),
                                  Query(BKA_NEXT, 0, d), Query(BKA_NEXT, 0, c), Query(BKA_LAST)}),
              ElementsAre(a, b, d, c, 0u, c));
  // The last page of all is c, but it is a minor one, so the search for a major page ends at d.
  EXPECT_EQ(Query(BKA_LAST, BKA_MAJOR), d);
  // The pages before c are a, b and d, all major, so there is no minor one to find.
  EXPECT_EQ(Query(BKA_PREV, BKA_MINOR, c), 0u);
  EXPECT_EQ(Query(BKA_TOP, BKA_MAJOR), b) << "the first page inserted";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(book_, BKM_QUERYPAGECOUNT, nullptr, nullptr)), 4u);
  EXPECT_THAT(g_notes, ElementsAre());
}

TEST_F(Notebook, PageWindowsFillThePageAreaOnlyTheTopOneShownAndFollowTheNotebooksSize) {
  ThreePages();
  const ULONG plain = Insert(BKA_MAJOR);  // no BKA_AUTOPAGESIZE: its window keeps its size
  const HWND fixed = WinCreateWindow(book_, WC_STATIC, "", 0, 0, 0, 30, 20, book_, HWND_TOP, 504, nullptr, nullptr);
  WinSendMsg(book_, BKM_SETPAGEWINDOWHWND, MPFROMLONG(plain), MPFROMHWND(fixed));
  EXPECT_EQ(HWNDFROMMP(WinSendMsg(book_, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pages_[1]), nullptr)), dialogs_[1]);
  EXPECT_EQ(WinWindowFromID(book_, 502), dialogs_[1]) << "pages stay the notebook's children";
  EXPECT_TRUE(WinIsWindowVisible(dialogs_[0]));
  EXPECT_FALSE(WinIsWindowVisible(dialogs_[1]));
  EXPECT_FALSE(WinIsWindowVisible(fixed));
  // Positions are relative to the parent, which is the notebook, so these rectangles compare
  // directly with the layout's.
  auto rectOf = [](HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  };
  auto same = [](const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
  };
  const RECTL area = Layout().pageWindow;
  EXPECT_GT(area.xRight - area.xLeft, 300);
  EXPECT_TRUE(same(rectOf(dialogs_[0]), area));
  // This page is hidden, yet already has the size of the page area.
  EXPECT_TRUE(same(rectOf(dialogs_[2]), area));
  EXPECT_EQ(rectOf(fixed).xRight, 30);
  WinSetWindowPos(book_, NULLHANDLE, 0, 0, 380, 300, SWP_SIZE);
  const RECTL smaller = Layout().pageWindow;
  // The notebook went from 480 to 380 wide, and the page area gives up the whole 100.
  EXPECT_EQ(smaller.xRight - smaller.xLeft, area.xRight - area.xLeft - 100);
  EXPECT_TRUE(same(rectOf(dialogs_[1]), smaller));
  EXPECT_EQ(rectOf(fixed).xRight, 30);
}

// One way of turning the page, from page "~One" on top.
struct TurnCase {
  // Both picks the action in TurnBy and names the test, so it must match one of the strings there
  // exactly; with any other text no turn is made and the tests fail.
  const char* what;
  int to;  // index of the page on top afterwards
};

class NotebookTurns : public Notebook, public ::testing::WithParamInterface<TurnCase> {
 protected:
  // Runs with "~One" on top and the pages of ThreePages in place. Clicks and keys go through the
  // input path and take effect when drained, while BKM_TURNTOPAGE is sent and acts at once.
  void TurnBy(const std::string& what) {
    const pm::NotebookLayout layout = Layout();
    if (what == "click on the third tab") Click(Middle(layout.majorTabs.at(2).second));
    if (what == "the next page button") Click(Middle(layout.nextButton));
    if (what == "Alt+PgDn from a page's control") {
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialogs_[0], 10));
      PmInputKey(KC_VIRTUALKEY | KC_ALT, 0, 0, VK_PAGEDOWN);
    }
    if (what == "PgDn on the notebook") {
      WinSetFocus(HWND_DESKTOP, book_);
      PmInputKey(KC_VIRTUALKEY, 0, 0, VK_PAGEDOWN);
    }
    if (what == "Alt and a tab's mnemonic from a page") {
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialogs_[0], 10));
      PmInputKey(KC_CHAR | KC_ALT, 0, 'h', 0);
    }
    if (what == "a tab's mnemonic on the notebook") {
      WinSetFocus(HWND_DESKTOP, book_);
      // The capital T finds "~Two". "T~hree" begins with the same letter, but its mnemonic is the
      // h.
      PmInputKey(KC_CHAR, 0, 'T', 0);
    }
    if (what == "BKM_TURNTOPAGE") WinSendMsg(book_, BKM_TURNTOPAGE, MPFROMLONG(pages_[2]), nullptr);
    Drain();
  }
};

TEST_P(NotebookTurns, AskTheOwnerFirstAndShowTheNewPage) {
  ThreePages();
  const TurnCase& turn = GetParam();
  TurnBy(turn.what);
  EXPECT_EQ(Top(), pages_[turn.to]);
  // Exactly two notes, the question before the result, both naming the old page and the new.
  EXPECT_THAT(g_notes, ElementsAre(Turn(pages_[0], pages_[turn.to], false), Turn(pages_[0], pages_[turn.to])));
  EXPECT_FALSE(WinIsWindowVisible(dialogs_[0]));
  EXPECT_TRUE(WinIsWindowVisible(dialogs_[turn.to]));
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  EXPECT_FALSE(focus && WinIsChild(focus, dialogs_[0])) << "a hidden page keeps no focus";
}

TEST_P(NotebookTurns, AreRefusedByTheOwner) {
  ThreePages();
  g_refuse = true;
  TurnBy(GetParam().what);
  EXPECT_EQ(Top(), pages_[0]);
  // The question alone: a refused turn must not be followed by a "selected" note.
  EXPECT_THAT(g_notes, ElementsAre(Turn(pages_[0], pages_[GetParam().to], false)));
  EXPECT_TRUE(WinIsWindowVisible(dialogs_[0]));
  EXPECT_FALSE(WinIsWindowVisible(dialogs_[GetParam().to]));
}

INSTANTIATE_TEST_SUITE_P(Table, NotebookTurns,
                         ::testing::Values(TurnCase{"click on the third tab", 2},
                                           TurnCase{"the next page button", 1},
                                           TurnCase{"Alt+PgDn from a page's control", 1},
                                           TurnCase{"PgDn on the notebook", 1},
                                           TurnCase{"Alt and a tab's mnemonic from a page", 2},
                                           TurnCase{"a tab's mnemonic on the notebook", 1},
                                           TurnCase{"BKM_TURNTOPAGE", 2}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the rest
                           // is dropped: "Alt+PgDn from a page's control" becomes
                           // "AltPgDnfromapagescontrol". Two cases must not shrink to the same
                           // name.
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(Notebook, NoTurnBeforeTheFirstPageOrAfterTheLastNorToTheTopPage) {
  ThreePages();
  Click(Middle(Layout().previousButton));
  WinSendMsg(book_, BKM_TURNTOPAGE, MPFROMLONG(pages_[0]), nullptr);
  Click(Middle(Layout().majorTabs.at(0).second));
  // Brings the last page to the top, so that the next button has no page left to turn to.
  WinSendMsg(book_, BKM_TURNTOPAGE, MPFROMLONG(pages_[2]), nullptr);
  g_notes.clear();
  Click(Middle(Layout().nextButton));
  EXPECT_THAT(g_notes, ElementsAre());
  EXPECT_EQ(Top(), pages_[2]);
}

TEST_F(Notebook, TabOnTheNotebookGoesIntoTheTopPage) {
  ThreePages();
  // With the second page on top, the focus landing in dialogs_[1] shows that Tab follows the top
  // page and not simply the first.
  WinSendMsg(book_, BKM_TURNTOPAGE, MPFROMLONG(pages_[1]), nullptr);
  WinSetFocus(HWND_DESKTOP, book_);
  PmInputKey(KC_VIRTUALKEY, 0, 0, VK_TAB);
  Drain();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialogs_[1], 10));
}

TEST_F(Notebook, DeletingTheTopPageShowsTheNextWithoutATurn) {
  ThreePages();
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(book_, BKM_DELETEPAGE, MPFROMLONG(pages_[0]), MPFROMSHORT(BKA_SINGLE))));
  EXPECT_EQ(Top(), pages_[1]);
  EXPECT_TRUE(WinIsWindowVisible(dialogs_[1]));
  EXPECT_FALSE(WinIsWindowVisible(dialogs_[0]));
  EXPECT_TRUE(WinIsWindow(hab_, dialogs_[0])) << "the window stays the application's";
  // The id went with the page, so deleting it a second time fails.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(book_, BKM_DELETEPAGE, MPFROMLONG(pages_[0]), MPFROMSHORT(BKA_SINGLE))));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(book_, BKM_DELETEPAGE, MPFROMLONG(0), MPFROMSHORT(BKA_ALL))));
  // An empty notebook has no top page and answers 0.
  EXPECT_EQ(Top(), 0u);
  EXPECT_THAT(g_notes, ElementsAre());
}

}  // namespace
