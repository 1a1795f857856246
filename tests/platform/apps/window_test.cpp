// The text session window in this process, headless: a real shell on a real
// pseudo terminal, typed to through the platform's input path, its screen
// read back from the terminal state and from a screenshot.
#include "pmvio/window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "os2.h"
#include "os2/gpi.h"
#include "os2/pminput.h"
#include "os2/pmscreenshot.h"
#include "pmvio/painting.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

// Gives each test a message queue of its own and, once it calls Start, a session window. Nothing
// is dispatched in the background: a test types or clicks, then lets PumpUntil run the message
// loop until the effect shows.
class SessionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }
  // Runs after a failed test too, so the frame may not exist. The window goes before the queue
  // that serves it, and the queue before its anchor block.
  void TearDown() override {
    if (frame_) WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // Returns once row 0 has text, which for a shell is its prompt, so that keys typed afterwards
  // meet a program that is already running.
  void Start(pmvio::SessionKind kind = pmvio::SessionKind::kWindowed, bool background = false,
             const std::vector<std::string>& command = {"/bin/sh"}) {
    std::string error;
    frame_ = pmvio::CreateSessionWindow(hab_, {kind, "Shell", command, background}, &error);
    ASSERT_NE(frame_, NULLHANDLE) << error;
    client_ = WinWindowFromID(frame_, FID_CLIENT);
    ASSERT_TRUE(PumpUntil([this] { return !Row(0).empty(); })) << "no prompt";
  }

  // Looks the terminal up through frame_ on each call, so Start has to have made the window first.
  const pmvio::Terminal& terminal() const { return *pmvio::TerminalOf(frame_); }
  std::string Row(int row) const { return terminal().RowText(row); }
  // The screen row that shows text, or -1.
  int RowOf(const std::string& text) const {
    // The whole row has to match. That keeps the typed command apart from its output: a row with a
    // prompt and "echo hello" isn't taken for "hello".
    for (int row = 0; row < terminal().rows(); ++row)
      if (Row(row) == text) return row;
    return -1;
  }

  // Dispatches what comes until done() holds; false when the window asked
  // to quit first or nothing came for ten seconds.
  bool PumpUntil(const std::function<bool()>& done) {
    // The ten seconds run from the call, not from the last message, and are looked at only while
    // the queue is empty.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      QMSG qmsg;
      // Peeking doesn't block, so the condition and the deadline are checked again even when no
      // message comes.
      if (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (qmsg.msg == WM_QUIT) {
          // Tells a quit from a timeout, as both return false.
          quit_ = true;
          return false;
        }
        WinDispatchMsg(hab_, &qmsg);
      } else if (std::chrono::steady_clock::now() > deadline) {
        return false;
      } else {
        // Gives the shell time to write without spinning on an empty queue.
        std::this_thread::sleep_for(2ms);
      }
    }
    return true;
  }

  // Only queues the keys; the caller has to pump before the shell's answer can show. Enter goes as
  // a virtual key, and the cast keeps a byte above 0x7F from being sign-extended.
  static void Type(const std::string& text) {
    for (char c : text) {
      if (c == '\r')
        PmInputKey(KC_CHAR | KC_VIRTUALKEY, 0, '\r', VK_NEWLINE);
      else
        PmInputKey(KC_CHAR, 0, static_cast<unsigned char>(c), 0);
    }
  }

  // The centre of a cell on the desktop.
  POINTL CellCentre(int row, int col) {
    HPS hps = WinGetPS(client_);
    const pmvio::CellSize cell = pmvio::MeasureCell(hps);
    WinReleasePS(hps);
    RECTL rect;
    WinQueryWindowRect(client_, &rect);
    // Window coordinates grow upwards while rows count downwards, so the row is taken off the top
    // edge. With cells of 8 by 16 and a top of 400, row 1, column 2 gives x = 16 + 4 = 20 and y =
    // 400 - 16 - 8 = 376.
    POINTL at{col * cell.cx + cell.cx / 2, rect.yTop - row * cell.cy - cell.cy / 2};
    // Simulated mouse input is given in desktop coordinates, not the client's.
    WinMapWindowPoints(client_, HWND_DESKTOP, &at, 1);
    return at;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE;
  bool quit_ = false;
};

// The pixels of a screenshot's rows that are not the terminal's black.
int LitPixels(cairo_surface_t* image, int yFrom, int yTo) {
  // The stride is in bytes and may be more than four times the width, so each row is found through
  // it. Rows count from the top, yTo is left out, and the mask drops the top byte: an opaque black
  // 0xFF000000 isn't lit.
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int lit = 0;
  for (int y = yFrom; y < yTo; ++y)
    for (int x = 0; x < cairo_image_surface_get_width(image); ++x)
      lit += (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0;
  return lit;
}

TEST_F(SessionWindow, ACommandTypedRunsInTheShellAndItsOutputIsShown) {
  Start();
  Type("echo hello\r");
  ASSERT_TRUE(PumpUntil([this] { return RowOf("hello") >= 0; })) << Row(0) << "|" << Row(1);
  const int row = RowOf("hello");

  const std::string shot = TestScratchPath() + "/shell.png";
  ASSERT_TRUE(PmScreenshotWindow(client_, shot.c_str()));
  cairo_surface_t* image = cairo_image_surface_create_from_png(shot.c_str());
  // Cairo reports an unreadable file through the surface's status and not by a null pointer.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  HPS hps = WinGetPS(client_);
  const pmvio::CellSize cell = pmvio::MeasureCell(hps);
  WinReleasePS(hps);
  // Image rows run downwards as the terminal's do, so row r covers r * cy up to (r + 1) * cy with
  // no turning over as in CellCentre.
  EXPECT_GT(LitPixels(image, row * cell.cy, (row + 1) * cell.cy), 0) << "the output's row shows it";
  // The last row is first shown to be empty in the terminal's state, so lit pixels there could
  // only come from the painting.
  const int empty = terminal().rows() - 1;
  ASSERT_EQ(Row(empty), "");
  EXPECT_EQ(LitPixels(image, empty * cell.cy, (empty + 1) * cell.cy), 0) << "an empty row is black";
  cairo_surface_destroy(image);
}

TEST_F(SessionWindow, TheTerminalTakesTheWindowsSizeAndTheProgramSeesIt) {
  Start();
  EXPECT_EQ(terminal().rows(), 25);
  EXPECT_EQ(terminal().cols(), 80);
  SWP swp;
  WinQueryWindowPos(frame_, &swp);
  // With SWP_SIZE alone the position and sibling arguments are ignored. Half the width leaves
  // roughly 40 of the 80 columns, hence the bound of 45 below.
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, swp.cx / 2, swp.cy + 100, SWP_SIZE);
  // Read without pumping in between: the terminal has to have its new size by the time
  // WinSetWindowPos returns.
  const int rows = terminal().rows(), cols = terminal().cols();
  EXPECT_GT(rows, 25);
  EXPECT_LT(cols, 45);
  // stty prints the rows and columns that the pseudo terminal reports, so this checks the
  // program's side and not just the window's.
  Type("stty size\r");
  const std::string size = std::to_string(rows) + " " + std::to_string(cols);
  EXPECT_TRUE(PumpUntil([&] { return RowOf(size) >= 0; })) << size;
}

TEST_F(SessionWindow, AFullScreenSessionOpensMaximised) {
  Start(pmvio::SessionKind::kFullScreen);
  EXPECT_TRUE(WinQueryWindowULong(frame_, QWL_STYLE) & WS_MAXIMIZED);
  SWP swp;
  WinQueryWindowPos(frame_, &swp);
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_GT(terminal().cols(), 80);
}

TEST_F(SessionWindow, StartedInTheBackgroundItShowsInactiveAndTakesKeysOnceActivated) {
  Start(pmvio::SessionKind::kWindowed, true);
  EXPECT_TRUE(WinIsWindowVisible(frame_));
  // Start has already pumped until the prompt came, and showing the window still must not have
  // activated it.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
  WinSetActiveWindow(HWND_DESKTOP, frame_);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client_) << "the frame hands the focus to the terminal";
  Type("echo activated\r");
  EXPECT_TRUE(PumpUntil([this] { return RowOf("activated") >= 0; }));
}

TEST_F(SessionWindow, ASelectionIsCopiedAndTheClipboardPastedAsTyped) {
  Start();
  Type("echo hello\r");
  ASSERT_TRUE(PumpUntil([this] { return RowOf("hello") >= 0; }));
  const int row = RowOf("hello");
  // Columns 0 and 4 are the first and last letters of "hello"; the selection takes in both ends.
  const POINTL from = CellCentre(row, 0), to = CellCentre(row, 4);
  PmInputMouse(WM_BUTTON1DOWN, from.x, from.y);
  PmInputMouse(WM_MOUSEMOVE, to.x, to.y);
  PmInputMouse(WM_BUTTON1UP, to.x, to.y);
  std::string copied;
  // The copy happens while messages are dispatched, so the clipboard is polled. Failing to open it
  // counts as not yet, and it is closed again in each round so that the window can open it.
  ASSERT_TRUE(PumpUntil([&] {
    if (!WinOpenClipbrd(hab_)) return false;
    const ULONG handle = WinQueryClipbrdData(hab_, CF_TEXT);
    // With no text there the result is an empty string, as a std::string must not be made from a
    // null pointer.
    copied = handle && PmQueryClipbrdText(handle) ? PmQueryClipbrdText(handle) : "";
    WinCloseClipbrd(hab_);
    return !copied.empty();
  }));
  EXPECT_EQ(copied, "hello");

  ASSERT_TRUE(WinOpenClipbrd(hab_));
  // Removes the copied "hello", so that what is pasted can only be the new text.
  WinEmptyClipbrd(hab_);
  WinSetClipbrdData(hab_, PmAllocClipbrdText("echo pasted"), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab_);
  PmInputKey(KC_VIRTUALKEY | KC_SHIFT, 0, 0, VK_INSERT);
  // The pasted text has no line end, so the command runs only with this Enter.
  Type("\r");
  EXPECT_TRUE(PumpUntil([this] { return RowOf("pasted") >= 0; }));
}

TEST_F(SessionWindow, RandomBytesAndAHugeLineLeaveASoundScreen) {
  const std::string noise = TestScratchPath() + "/noise";
  {
    // The scope closes the file, which flushes it, before the shell's cat reads it.
    std::mt19937 random(7);
    std::ofstream file(noise, std::ios::binary);
    for (int i = 0; i < 300000; ++i) file.put(static_cast<char>(random()));
  }
  // What the terminal answers to the noise goes to the terminal's input,
  // which nobody reads.
  Start(pmvio::SessionKind::kWindowed, false,
        {"/bin/sh", "-c",
         "cat " + noise + "; head -c 200000 /dev/zero | tr '\\0' x; "
         "printf '\\030\\033\\\\\\033c'; echo sound; sleep 100"});
  // The printf sends a cancel, a string terminator and a full reset, so "sound" gets a row to
  // itself. The sleep keeps the command alive, and with it the window, for the checks below.
  ASSERT_TRUE(PumpUntil([this] { return RowOf("sound") >= 0; }));
  EXPECT_TRUE(WinUpdateWindow(frame_));
  EXPECT_EQ(terminal().rows(), 25);
  EXPECT_EQ(terminal().cols(), 80);
}

// The message boxes recorded so far.
std::vector<std::string> Boxes() {
  // Reads the whole record again on each call; a file that can't be opened gives an empty list.
  std::ifstream record(TestRecordPath());
  std::vector<std::string> boxes;
  for (std::string line; std::getline(record, line);)
    if (line.rfind("WinMessageBox ", 0) == 0) boxes.push_back(line);
  return boxes;
}
// The record may hold boxes from before, so tests compare this count with one taken earlier.
size_t RecordedBoxes() { return Boxes().size(); }

TEST_F(SessionWindow, TheWindowEndsWhenTheShellEndsWithoutAsking) {
  const size_t boxes = RecordedBoxes();
  Start();
  Type("exit\r");
  // The condition never holds, so this returns by a quit or by the timeout; quit_ tells which.
  EXPECT_FALSE(PumpUntil([] { return false; }));
  EXPECT_TRUE(quit_) << "the window asked to quit";
  EXPECT_EQ(RecordedBoxes(), boxes);
}

// Closing by the system menu asks as Alt+F4 does; nobody answers here, so
// the window and its shell stay.
TEST_F(SessionWindow, ClosingByTheSystemMenuAsksAsAltF4Does) {
  Start();
  // Both events are at the same point, so this is a click and not a drag.
  auto click = [](POINTL at) {
    PmInputMouse(WM_BUTTON1DOWN, at.x, at.y);
    PmInputMouse(WM_BUTTON1UP, at.x, at.y);
  };
  auto buttonCentre = [this] {
    const HWND button = WinWindowFromID(frame_, FID_SYSMENU);
    SWP swp;
    WinQueryWindowPos(button, &swp);
    POINTL at{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(button, HWND_DESKTOP, &at, 1);
    return at;
  };
  // The Close item of the system menu that shows (which has the focus).
  auto closeItem = [this] {
    const HWND menu = WinQueryFocus(HWND_DESKTOP);
    RECTL r{};
    // TRUE has submenus searched for the item as well. The rectangle is in the menu's own
    // coordinates and is mapped to the desktop below.
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROMP(&r));
    POINTL at{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(menu, HWND_DESKTOP, &at, 1);
    return at;
  };
  // "#4" is the class name of the system's menu control, so this holds once a menu has the focus.
  auto menuShows = [] {
    char cls[8] = "";
    WinQueryClassName(WinQueryFocus(HWND_DESKTOP), sizeof cls, cls);
    return std::string(cls) == "#4";
  };
  const struct {
    const char* name;
    std::function<void()> close;
  } ways[] = {
      {"Alt+F4", [] { PmInputKey(KC_VIRTUALKEY | KC_ALT, 0, 0, VK_F4); }},
      {"Alt+Space and C",
       [&] {
         PmInputKey(KC_VIRTUALKEY | KC_CHAR | KC_ALT, 0, ' ', VK_SPACE);
         // Without this wait the c could reach the shell as typed text. A failed ASSERT leaves
         // only the lambda, and the checks in the loop still run.
         ASSERT_TRUE(PumpUntil(menuShows));
         PmInputKey(KC_CHAR, 0, 'c', 0);
       }},
      {"the button and Close",
       [&] {
         click(buttonCentre());
         ASSERT_TRUE(PumpUntil(menuShows));
         click(closeItem());
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Counted anew for each way, so that each has to add exactly one box.
    const size_t boxes = RecordedBoxes();
    way.close();
    EXPECT_TRUE(PumpUntil([&] { return RecordedBoxes() == boxes + 1; }));
    EXPECT_NE(Boxes().back().find(" title=Shell text="), std::string::npos) << Boxes().back();
    EXPECT_FALSE(quit_);
    // The focus has to be back at the terminal, as the next way and the typing after the loop send
    // their keys to it.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client_);
  }
  // An answer from the shell shows that it outlived all the close requests.
  Type("echo still here\r");
  EXPECT_TRUE(PumpUntil([this] { return RowOf("still here") >= 0; }));
}

TEST(SessionWindowStart, AProgramThatCannotRunIsReportedAndLeavesNoWindow) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  std::string error;
  EXPECT_EQ(pmvio::CreateSessionWindow(hab, {pmvio::SessionKind::kWindowed, "T", {"/nonexistent/shell"}}, &error),
            NULLHANDLE);
  EXPECT_NE(error.find("/nonexistent/shell"), std::string::npos) << error;
  // A window left behind by the failed start could show up here as the active one.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
