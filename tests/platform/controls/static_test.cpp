// The static control: its text and, for the image kinds, its handle.
#include "pm_fixture.h"

namespace {

// Checks which kinds of static control keep an image handle and that text comes back unchanged.
// Each test builds its controls with Make as children of one small frame.
class Static : public PmTest {
 protected:
  HWND Make(ULONG style, PCSZ text = "Text") {
    return WinCreateWindow(frame_, WC_STATIC, text, WS_VISIBLE | style, 0, 0, 50, 20, frame_, HWND_TOP, 1, nullptr,
                           nullptr);
  }
  // PmTest's constructor has run by the time this initializer does, so the thread can already
  // create windows.
  HWND frame_ = MakeFrame(0, 0, 200, 100);
};

TEST_F(Static, ImageKindsHoldAHandle) {
  const struct {
    ULONG style;
    bool image;
  } cases[] = {{SS_ICON, true},     {SS_BITMAP, true},      {SS_SYSICON, true},   {SS_ICON | SS_AUTOSIZE, true},
               {SS_TEXT, false},    {SS_GROUPBOX, false},   {SS_FGNDRECT, false}, {SS_BKGNDRECT, false}};
  for (const auto& c : cases) {
    HWND hwnd = Make(c.style);
    // The image kinds answer with a non-null result; the others answer null, and the query on the
    // next line then still gives 0.
    EXPECT_EQ(WinSendMsg(hwnd, SM_SETHANDLE, MPFROMLONG(0x5678), nullptr) != nullptr, c.image) << c.style;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, SM_QUERYHANDLE, nullptr, nullptr)), c.image ? 0x5678u : 0u) << c.style;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)), static_cast<ULONG>(DLGC_STATIC));
  }
}

TEST_F(Static, TextKeepsCarriageReturnsAndItsStyle) {
  HWND hwnd = Make(SS_TEXT | DT_CENTER | DT_VCENTER | DT_WORDBREAK, "One\rTwo");
  char text[16];
  // The length leaves out the closing NUL: 3 + 1 + 3 = 7, the carriage return counting as one
  // character.
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 7);
  EXPECT_STREQ(text, "One\rTwo");
  WinSetWindowText(hwnd, "Three");
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 5);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE) & (DT_CENTER | DT_VCENTER | DT_WORDBREAK),
            static_cast<ULONG>(DT_CENTER | DT_VCENTER | DT_WORDBREAK));
}

}  // namespace
