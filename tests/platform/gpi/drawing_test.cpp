// Drawing read back from screenshots: clipping by siblings, colour tables,
// text extents, WM_PAINT from the queue.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "os2.h"
#include "test_env.h"

namespace {

constexpr LONG kWhite = 0xFFFFFF;

MRESULT EXPENTRY CanvasProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The pixels of a window's screenshot, by PM coordinates.
class Pixels {
 public:
  // A snapshot: drawing done after construction does not show in it. Instances write the same
  // shot.png one after another, and an earlier one keeps its pixels because cairo has decoded the
  // file into memory by then.
  explicit Pixels(HWND hwnd) {
    const std::string path = TestScratchPath() + "/shot.png";
    EXPECT_TRUE(PmScreenshotWindow(hwnd, path.c_str()));
    image_.reset(cairo_image_surface_create_from_png(path.c_str()));
  }
  LONG At(LONG x, LONG y) const {
    cairo_surface_flush(image_.get());
    const int h = cairo_image_surface_get_height(image_.get()), stride = cairo_image_surface_get_stride(image_.get());
    // PM counts y from the bottom, cairo stores the top row first. In an image 100 high, y 0 reads
    // row 99 and y 99 reads row 0. Nothing checks the range, so x and y must lie inside the image.
    const unsigned char* row = cairo_image_surface_get_data(image_.get()) + (h - 1 - y) * stride;
    uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    // The top byte is alpha or undefined, depending on the surface's format, and would spoil
    // comparisons with plain RGB values.
    return static_cast<LONG>(p & 0xFFFFFF);
  }
  // The bounding box of pixels that are not white (exclusive of right and top).
  RECTL Ink() const {
    // Starts inside out, so the first inked pixel sets all four sides. An image with no ink
    // returns this box unchanged, and its xRight of -1 lets a caller tell blank from inked.
    RECTL box{1 << 20, 1 << 20, -1, -1};
    const LONG w = cairo_image_surface_get_width(image_.get()), h = cairo_image_surface_get_height(image_.get());
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        if (At(x, y) != kWhite)
          box = RECTL{std::min(box.xLeft, x), std::min(box.yBottom, y), std::max(box.xRight, x + 1),
                      std::max(box.yTop, y + 1)};
    return box;
  }

 private:
  struct Release {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  std::unique_ptr<cairo_surface_t, Release> image_;
};

class DrawingTest : public ::testing::Test {
 protected:
  DrawingTest() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {
    WinRegisterClass(hab_, "Canvas", CanvasProc, 0, 0);
  }
  ~DrawingTest() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // HWND_TOP puts each new window above its existing siblings, so creation order is stacking order
  // in these tests.
  HWND Canvas(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = 0) {
    return WinCreateWindow(parent, "Canvas", "", WS_VISIBLE | style, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr,
                           nullptr);
  }
  // Fills the whole window through a presentation space of its own.
  static void Fill(HWND hwnd, LONG color) {
    HPS hps = WinGetPS(hwnd);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    EXPECT_TRUE(WinFillRect(hps, &r, color));
    WinReleasePS(hps);
  }

  // Declared before hmq_, because members are initialised in declaration order and hmq_'s
  // initialiser uses it.
  HAB hab_;
  HMQ hmq_;
};

TEST_F(DrawingTest, ChildIsClippedBySiblingAboveItOnlyWithClipSiblings) {
  for (ULONG style : {ULONG{WS_CLIPSIBLINGS}, ULONG{0}}) {
    HWND top = Canvas(HWND_DESKTOP, 0, 0, 100, 100);
    HWND below = Canvas(top, 10, 10, 50, 50, style);
    HWND above = Canvas(top, 40, 40, 50, 50, style);  // created last: on top
    WinUpdateWindow(top);
    Fill(top, CLR_WHITE);
    Fill(above, CLR_BLUE);
    // The order of the fills matters. The lower child covers 10 to 59 and the upper one 40 to 89,
    // so they share 40 to 59; red comes last and overwrites the blue there unless WS_CLIPSIBLINGS
    // keeps it out.
    Fill(below, CLR_RED);
    Pixels pixels(top);
    EXPECT_EQ(pixels.At(15, 15), 0xFF0000);  // the child alone
    EXPECT_EQ(pixels.At(85, 85), 0x0000FF);  // the sibling alone
    EXPECT_EQ(pixels.At(5, 5), kWhite);      // outside both
    EXPECT_EQ(pixels.At(59, 59), style ? 0x0000FF : 0xFF0000) << "overlap, style " << style;
    EXPECT_EQ(pixels.At(60, 59), 0x0000FF);  // just right of the child
    WinDestroyWindow(top);
  }
}

TEST_F(DrawingTest, ParentWithClipChildrenLeavesChildrenAlone) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 60, 60, WS_CLIPCHILDREN);
  HWND child = Canvas(top, 20, 20, 20, 20);
  WinUpdateWindow(top);
  Fill(child, CLR_GREEN);
  // Filled after the child, so the green survives only if WS_CLIPCHILDREN cuts the child's area,
  // 20 to 39, out of this fill.
  Fill(top, CLR_WHITE);
  Pixels pixels(top);
  EXPECT_EQ(pixels.At(25, 25), 0x00FF00);
  EXPECT_EQ(pixels.At(19, 25), kWhite);
}

// A parent that does not clip its children paints over its grandchildren
// too, even where a child between them clips its own: they paint again.
TEST_F(DrawingTest, InvalidatingAParentWithoutClipChildrenReachesEveryDescendant) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 60, 60);
  HWND child = Canvas(top, 10, 10, 40, 40, WS_CLIPCHILDREN);
  HWND grandchild = Canvas(child, 10, 10, 20, 20);
  WinUpdateWindow(top);
  RECTL r;
  ASSERT_FALSE(WinQueryUpdateRect(grandchild, &r));
  WinInvalidateRect(top, nullptr, FALSE);
  EXPECT_TRUE(WinQueryUpdateRect(grandchild, &r));
  // Empties the update regions again; otherwise the grandchild would still hold the one from the
  // first invalidation.
  WinUpdateWindow(top);
  WinInvalidateRect(child, nullptr, FALSE);
  EXPECT_FALSE(WinQueryUpdateRect(grandchild, &r)) << "the child clips it";
  WinDestroyWindow(top);
}

TEST_F(DrawingTest, ConsecutiveRgbEntriesAddToTheDefaultTable) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 40, 40);
  WinUpdateWindow(top);
  HPS hps = WinGetPS(top);
  LONG added[] = {0x123456, 0x654321};
  // Loads two colours from index 16 on: 16 becomes 0x123456 and 17 becomes 0x654321, hence the
  // highest index of 17 below.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 16, 2, added));
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x654321), 17);
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0xFF0000), CLR_RED);  // the defaults stay without LCOL_RESET
  LONG data[4];
  ASSERT_TRUE(GpiQueryColorData(hps, 4, data));
  EXPECT_EQ(data[QCD_LCT_LOINDEX], 0);
  EXPECT_EQ(data[QCD_LCT_HIINDEX], 17);
  EXPECT_TRUE(GpiSetColor(hps, 17));
  // GpiBox includes its far corner, so 0,0 to 39,39 fills the whole 40 by 40 window.
  POINTL from{0, 0}, to{39, 39};
  GpiMove(hps, &from);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &to, 0, 0), GPI_OK);
  EXPECT_FALSE(GpiSetColor(hps, 18));  // no such entry
  LONG replaced[] = {0xABCDEF};
  // LCOL_RESET drops the earlier additions before loading, so 17 is gone and 20 is known. Pixels
  // already drawn with 17 keep their colour, as the screenshot shows.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_CONSECRGB, 20, 1, replaced));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 17), CLR_ERROR);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 20), 0xABCDEF);
  WinReleasePS(hps);
  Pixels pixels(top);
  EXPECT_EQ(pixels.At(0, 0), 0x654321);
  EXPECT_EQ(pixels.At(39, 39), 0x654321);
}

TEST_F(DrawingTest, TextBoxMatchesWhatWinDrawTextDraws) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 300, 60);
  const char font[] = "8.Helv";
  WinSetPresParam(top, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
  WinUpdateWindow(top);
  Fill(top, CLR_WHITE);
  char text[] = "Hello, World \x10\xFA\xAE\xAF";
  HPS hps = WinGetPS(top);
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, std::strlen(text), text, TXTBOX_COUNT, box));
  const LONG width = box[TXTBOX_TOPRIGHT].x, height = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
  EXPECT_GT(width, 50);
  EXPECT_LT(width, 150);
  EXPECT_GE(height, 9);  // 8 points at 96 per inch: about 11 pixels
  EXPECT_LE(height, 15);
  // DT_QUERYEXTENT draws nothing and shrinks the rectangle to the text's extent. Left and top
  // alignment keep xLeft at 10 and yTop at 50, so the ink drawn later can be compared with it
  // directly.
  RECTL extent{10, 0, 290, 50};
  WinDrawText(hps, -1, text, &extent, 0, 0, DT_LEFT | DT_TOP | DT_QUERYEXTENT);
  EXPECT_EQ(extent.xRight - extent.xLeft, width);
  EXPECT_EQ(extent.yTop - extent.yBottom, height);
  RECTL rect{10, 0, 290, 50};
  WinDrawText(hps, -1, text, &rect, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_TOP);
  WinReleasePS(hps);
  const RECTL ink = Pixels(top).Ink();
  EXPECT_GE(ink.xLeft, extent.xLeft);
  EXPECT_LE(ink.xRight, extent.xRight + 1);
  // Demands ink across more than nine tenths of the width: for a width of 100, over 90 pixels.
  // Text that stopped short would fail here.
  EXPECT_GT(ink.xRight - ink.xLeft, width * 9 / 10);
  EXPECT_GE(ink.yBottom, extent.yBottom);
  EXPECT_LE(ink.yTop, extent.yTop);
  EXPECT_EQ(extent.yTop, 50);
}

TEST_F(DrawingTest, LargerFontsHaveLargerBoxesAndCp437GlyphsHaveInk) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 200, 60);
  WinUpdateWindow(top);
  Fill(top, CLR_WHITE);
  const char big[] = "24.Times New Roman Bold Italic";
  HPS hps = WinGetPS(top);
  POINTL small[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<char*>("M"), TXTBOX_COUNT, small);
  WinReleasePS(hps);
  WinSetPresParam(top, PP_FONTNAMESIZE, sizeof big, const_cast<char*>(big));
  // The font is set while no space is held, and the space is got anew so that it takes the new
  // font.
  hps = WinGetPS(top);
  POINTL large[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, const_cast<char*>("M"), TXTBOX_COUNT, large);
  EXPECT_GT(large[TXTBOX_TOPLEFT].y, 2 * small[TXTBOX_TOPLEFT].y);
  for (char glyph : {'\x10', '\xFA', '\xAE', '\xAF'}) {
    RECTL r{0, 0, 200, 60};
    // Wipes the previous glyph, whose ink would otherwise let a blank one pass.
    WinFillRect(hps, &r, CLR_WHITE);
    WinDrawText(hps, 1, &glyph, &r, CLR_BLACK, 0, DT_CENTER | DT_VCENTER);
    WinReleasePS(hps);
    EXPECT_GT(Pixels(top).Ink().xRight, 0) << "glyph " << int(static_cast<unsigned char>(glyph));
    hps = WinGetPS(top);
  }
  WinReleasePS(hps);
}

TEST_F(DrawingTest, InvalidatedWindowGetsOneWmPaintWhenNothingElseWaits) {
  HWND top = Canvas(HWND_DESKTOP, 0, 0, 50, 50);
  HWND child = Canvas(top, 0, 0, 10, 10);
  WinUpdateWindow(top);
  QMSG qmsg;
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_PAINT, WM_PAINT, PM_REMOVE));
  // The top window has no WS_CLIPCHILDREN, so its child is invalidated too and a second WM_PAINT
  // is due below.
  WinInvalidateRect(top, nullptr, TRUE);
  WinPostMsg(top, WM_USER, nullptr, nullptr);
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG{WM_USER});  // posted messages come first
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG{WM_PAINT});
  EXPECT_EQ(qmsg.hwnd, top);  // the parent before its child
  // Dispatching lets the default procedure validate the window. Without it the next peek would
  // report WM_PAINT for the same window again, since that message stems from the update region and
  // not from a queue entry.
  WinDispatchMsg(hab_, &qmsg);
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, child);
  WinDispatchMsg(hab_, &qmsg);
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  RECTL part{0, 0, 5, 5};
  WinInvalidateRect(top, &part, FALSE);
  RECTL update;
  EXPECT_TRUE(WinQueryUpdateRect(top, &update));
  EXPECT_EQ(update.xRight, 5);
  EXPECT_EQ(update.yTop, 5);
}

}  // namespace
