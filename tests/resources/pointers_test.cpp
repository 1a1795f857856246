// MOLTRAX's own pictures, loaded from module 0 as the program loads them
// (this test program carries the same resource directory), and the
// placeholder icon of the resource library.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "os2.h"
#include "os2/pmscreenshot.h"
#include "pointerids.h"
#include "pointers.h"
#include "test_env.h"

namespace {

constexpr ULONG kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
constexpr ULONG kRed = 0xFFFF0000, kDarkRed = 0xFF800000;
constexpr ULONG kYellow = 0xFFFFFF00, kBrown = 0xFF808000;
constexpr ULONG kGreen = 0xFF00FF00, kDarkGreen = 0xFF008000;
constexpr ULONG kTeal = 0xFF008080;

class Pictures : public ::testing::Test {
 protected:
  Pictures() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {}
  ~Pictures() override {
    for (HPOINTER hptr : loaded_) WinDestroyPointer(hptr);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HPOINTER Load(HMODULE hmod, ULONG id) {
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, hmod, id);
    if (hptr) loaded_.push_back(hptr);
    return hptr;
  }
  std::shared_ptr<const pm::PointerImage> Image(ULONG id) { return pm::PointerImageOf(Load(NULLHANDLE, id)); }

  HAB hab_;
  HMQ hmq_;
  std::vector<HPOINTER> loaded_;
};

// A pixel by its column and its row from the top.
ULONG At(const pm::PointerImage& image, LONG x, LONG row) { return image.pixels[row * image.cx + x]; }

TEST_F(Pictures, EveryPictureIsAnIconOrPointerOfTheSystemsSize) {
  struct Case {
    ULONG id;
    LONG xHotspot, yHotspot;
  };
  const Case cases[] = {
      {IDP_PROGRAM, 15, 16},         {IDP_STATUS_NOT_ACTIVE, 15, 16},   {IDP_STATUS_ACTIVATING, 15, 16},
      {IDP_STATUS_ACTIVE, 15, 16},   {IDP_STATUS_DEACTIVATING, 15, 16}, {IDP_DRAG_MOVE, 0, 16},
      {IDP_DRAG_COPY, 0, 16},        {IDP_DRAG_REFUSED, 0, 16},         {IDP_DRAG_SCROLL_UP, 0, 16},
      {IDP_DRAG_SCROLL_DOWN, 0, 16}, {IDP_DRAG_REMOVE, 0, 16},
  };
  for (const Case& c : cases) {
    auto image = Image(c.id);
    ASSERT_TRUE(image) << c.id;
    EXPECT_EQ(image->cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON)) << c.id;
    EXPECT_EQ(image->cy, WinQuerySysValue(HWND_DESKTOP, SV_CYICON)) << c.id;
    EXPECT_EQ(image->xHotspot, c.xHotspot) << c.id;
    EXPECT_EQ(image->yHotspot, c.yHotspot) << c.id;
  }
}

TEST_F(Pictures, TheDragPointersAreBlackAndWhiteAndTheMovesArrowEndsAtTheHotSpot) {
  for (ULONG id = IDP_DRAG_MOVE; id <= IDP_DRAG_REMOVE; ++id) {
    auto image = Image(id);
    ASSERT_TRUE(image) << id;
    const std::set<ULONG> colours(image->pixels.begin(), image->pixels.end());
    EXPECT_EQ(colours, (std::set<ULONG>{pm::kTransparentPixel, kBlack, kWhite})) << id;
  }
  // The hot spot, 16 up from the bottom, is row 15 from the top.
  EXPECT_EQ(At(*Image(IDP_DRAG_MOVE), 0, 15), kBlack);
  EXPECT_EQ(At(*Image(IDP_DRAG_COPY), 0, 15), kBlack);
  // The copy's arrow is checkered where the move's is solid.
  auto move = Image(IDP_DRAG_MOVE), copy = Image(IDP_DRAG_COPY);
  EXPECT_EQ(At(*move, 10, 15), kBlack);
  EXPECT_EQ(At(*move, 11, 15), kBlack);
  EXPECT_NE(At(*copy, 10, 15), At(*copy, 11, 15));
}

TEST_F(Pictures, TheTrafficLightShowsTheStateByItsLitLamps) {
  // The lamps' centres, top to bottom: red, yellow, green.
  struct Case {
    ULONG id;
    ULONG red, yellow, green;
  };
  const Case cases[] = {
      {IDP_STATUS_NOT_ACTIVE, kRed, kBrown, kDarkGreen},
      {IDP_STATUS_ACTIVATING, kRed, kYellow, kDarkGreen},
      {IDP_STATUS_ACTIVE, kDarkRed, kBrown, kGreen},
      {IDP_STATUS_DEACTIVATING, kDarkRed, kYellow, kDarkGreen},
  };
  for (const Case& c : cases) {
    auto image = Image(c.id);
    ASSERT_TRUE(image) << c.id;
    EXPECT_EQ(At(*image, 16, 6), c.red) << c.id;
    EXPECT_EQ(At(*image, 16, 16), c.yellow) << c.id;
    EXPECT_EQ(At(*image, 16, 26), c.green) << c.id;
    EXPECT_EQ(At(*image, 0, 0), kBlack) << c.id;  // on black
  }
}

TEST_F(Pictures, TheProgramIconIsAYellowWordOnATealSquareLitFromTheTopLeft) {
  auto image = Image(IDP_PROGRAM);
  ASSERT_TRUE(image);
  std::map<ULONG, long> count;
  for (ULONG pixel : image->pixels) ++count[pixel];
  EXPECT_GT(count[kTeal], count[kYellow]);
  EXPECT_GT(count[kYellow], 50);
  EXPECT_EQ(At(*image, 0, 0), kWhite);
  EXPECT_EQ(At(*image, 0, 16), kWhite);
  EXPECT_EQ(At(*image, 31, 31), kBlack);
  EXPECT_EQ(At(*image, 31, 16), kBlack);
}

TEST_F(Pictures, TheResourceLibrarysPlaceholderIsOneBlackPel) {
  const std::string path = Os2Path(BinPath("MLTRXENG.DLL"));
  HMODULE hmod = WinLoadLibrary(hab_, path.c_str());
  ASSERT_NE(hmod, NULLHANDLE);
  auto image = pm::PointerImageOf(Load(hmod, IDP_STATUS_PLACEHOLDER));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cx, 1);
  EXPECT_EQ(image->cy, 1);
  EXPECT_EQ(image->xHotspot, 0);
  EXPECT_EQ(image->yHotspot, 0);
  EXPECT_EQ(image->pixels, std::vector<ULONG>{kBlack});
  WinDeleteLibrary(hab_, hmod);
}

// The status icons drawn by the static icon control that the Session page
// shows them in, as a screenshot shows them.
TEST_F(Pictures, AStaticIconControlShowsTheStatusIcon) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
  const HWND frame =
      WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 200, 60, NULLHANDLE, HWND_TOP, 0, &fcd, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  const ULONG ids[] = {IDP_STATUS_NOT_ACTIVE, IDP_STATUS_ACTIVATING, IDP_STATUS_ACTIVE, IDP_STATUS_DEACTIVATING};
  for (int i = 0; i < 4; ++i) {
    HWND icon = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE | SS_ICON, 10 + 40 * i, 10, 32, 32, frame, HWND_TOP,
                                551, nullptr, nullptr);
    WinSendMsg(icon, SM_SETHANDLE, MPFROMLONG(Load(NULLHANDLE, ids[i])), MPVOID);
  }
  const std::string png = TestScratchPath() + "/status.png";
  ASSERT_TRUE(PmScreenshotWindow(frame, png.c_str()));
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> shot(
      cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
  const int stride = cairo_image_surface_get_stride(shot.get());
  const unsigned char* data = cairo_image_surface_get_data(shot.get());
  // Image rows run down from the frame's top (60 high): the icon's row r is
  // image row 60 - 10 - 32 + r.
  auto rgb = [&](LONG x, LONG row) {
    ULONG pixel;
    std::memcpy(&pixel, data + (60 - 42 + row) * stride + x * 4, 4);
    return pixel | 0xFF000000;
  };
  EXPECT_EQ(rgb(10 + 16, 6), kRed);       // not active: red
  EXPECT_EQ(rgb(50 + 16, 16), kYellow);   // being activated: and yellow
  EXPECT_EQ(rgb(90 + 16, 26), kGreen);    // active: green
  EXPECT_EQ(rgb(130 + 16, 6), kDarkRed);  // being deactivated: yellow only
  EXPECT_EQ(rgb(130 + 16, 16), kYellow);
  WinDestroyWindow(frame);
}

}  // namespace
