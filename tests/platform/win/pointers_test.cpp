/*
 * Checks pointer handles from creation to destruction: loading from the program's resources,
 * fetching system pointers, copying, destroying and showing one on the desktop. Each test opens a
 * PmSession first, because LastError reads the error of that session's anchor block. Pictures are
 * looked up by handle through pm::PointerImageOf, which also serves as the check that a handle is
 * still alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "executable_resources.h"
#include "os2.h"
#include "os2/pmpointerorigin.h"
#include "pm_session.h"
#include "pointers.h"

namespace {

using pm::kInvertPixel;
using pm::kTransparentPixel;

// These are compared whole with decoded pixels, so the top byte FF counts too: 0xFF008080 is FF,
// then red 00, green 80 and blue 80.
constexpr ULONG kBlack = 0xFF000000;
constexpr ULONG kWhite = 0xFFFFFFFF;
constexpr ULONG kRed = 0xFFFF0000;
constexpr ULONG kDarkCyan = 0xFF008080;

TEST(WinLoadPointer, DecodesTheArtOfAResource) {
  PmSession pm;
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFixturePointer);
  ASSERT_NE(hptr, NULLHANDLE);
  auto image = pm::PointerImageOf(hptr);
  // Fatal on purpose, since the lines below dereference the image.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cx, 4);
  EXPECT_EQ(image->cy, 3);
  EXPECT_EQ(image->xHotspot, 1);
  EXPECT_EQ(image->yHotspot, 2);
  // Pixels run row by row, 4 times 3 giving 12 entries. The second row has art for two pixels and
  // the third has none, and both are filled up with transparent pixels to the full width and
  // height.
  const std::vector<ULONG> expected = {
      kBlack,            kWhite,            kInvertPixel,      kTransparentPixel,  // "#ox."
      kRed,              kDarkCyan,         kTransparentPixel, kTransparentPixel,  // "rC", short
      kTransparentPixel, kTransparentPixel, kTransparentPixel, kTransparentPixel,  // missing
  };
  EXPECT_EQ(image->pixels, expected);
  EXPECT_TRUE(WinDestroyPointer(hptr));
}

// A test tells a loaded pointer by the resource it came from; a system
// pointer, or a handle gone, has none.
TEST(PmQueryPointerOrigin, NamesTheResourceOfALoadedPointerOnly) {
  PmSession pm;
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFixturePointer);
  // Starts as 1 so that the NULLHANDLE expected below can only have been written by the call.
  HMODULE hmod = 1;
  ULONG id = 0;
  ASSERT_TRUE(PmQueryPointerOrigin(hptr, &hmod, &id));
  EXPECT_EQ(hmod, NULLHANDLE);
  EXPECT_EQ(id, kFixturePointer);
  EXPECT_FALSE(PmQueryPointerOrigin(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), &hmod, &id));
  EXPECT_TRUE(WinDestroyPointer(hptr));
  EXPECT_FALSE(PmQueryPointerOrigin(hptr, &hmod, &id));
}

TEST(WinLoadPointer, MissingOrMalformedResourcesGiveNoPointer) {
  PmSession pm;
  // The same error is expected for an id that is not there and for art that cannot be decoded.
  // LastError clears the code it reads, so an error from one id cannot satisfy the check of the
  // next.
  for (ULONG id : {ULONG{4711}, kTooWidePointer, kUnknownLetterPointer}) {
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id), NULLHANDLE) << id;
    EXPECT_EQ(pm.LastError(), PMERR_RESOURCE_NOT_FOUND) << id;
  }
  // A string is not a pointer of the same id.
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kExeString), NULLHANDLE);
}

TEST(WinDestroyPointer, EachLoadIsAPointerOfItsOwn) {
  PmSession pm;
  HPOINTER first = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFixturePointer);
  HPOINTER second = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFixturePointer);
  ASSERT_NE(first, NULLHANDLE);
  ASSERT_NE(second, NULLHANDLE);
  // Loads are not shared: if both gave one handle, destroying the first would also take the
  // picture from the second.
  EXPECT_NE(first, second);
  EXPECT_TRUE(WinDestroyPointer(first));
  EXPECT_FALSE(pm::PointerImageOf(first));
  EXPECT_FALSE(WinDestroyPointer(first));
  EXPECT_EQ(pm.LastError(), PMERR_INVALID_HPTR);
  EXPECT_TRUE(pm::PointerImageOf(second));
  EXPECT_TRUE(WinDestroyPointer(second));
}

TEST(WinQuerySysPointer, EverySystemPointerAndIconIs32By32) {
  PmSession pm;
  for (LONG iptr : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_SIZE, SPTR_MOVE, SPTR_SIZENWSE, SPTR_SIZENESW,
                    SPTR_SIZEWE, SPTR_SIZENS, SPTR_APPICON, SPTR_ICONINFORMATION, SPTR_ICONQUESTION,
                    SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_ILLEGAL}) {
    auto image = pm::PointerImageOf(WinQuerySysPointer(HWND_DESKTOP, iptr, FALSE));
    ASSERT_TRUE(image) << iptr;
    // The size is compared with the system value, not with a literal; the metrics test in
    // sysvalues_test.cpp expects SV_CYPOINTER to be 32.
    EXPECT_EQ(image->cx, WinQuerySysValue(HWND_DESKTOP, SV_CXPOINTER)) << iptr;
    EXPECT_EQ(image->cy, WinQuerySysValue(HWND_DESKTOP, SV_CYPOINTER)) << iptr;
    // Nothing blank: every picture has pixels that show.
    EXPECT_NE(std::count(image->pixels.begin(), image->pixels.end(), kTransparentPixel),
              static_cast<long>(image->pixels.size()))
        << iptr;
  }
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 99, FALSE), NULLHANDLE);
  EXPECT_EQ(pm.LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
}

TEST(WinQuerySysPointer, SharedHandleStaysACopyIsTheCallers) {
  PmSession pm;
  HPOINTER shared = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE);
  ASSERT_NE(shared, NULLHANDLE);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, FALSE), shared);
  // The shared handle belongs to the system, so destroying it is refused with the same error as a
  // stale handle, and its picture must survive.
  EXPECT_FALSE(WinDestroyPointer(shared));
  EXPECT_EQ(pm.LastError(), PMERR_INVALID_HPTR);
  EXPECT_TRUE(pm::PointerImageOf(shared));

  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONERROR, TRUE);
  ASSERT_NE(copy, NULLHANDLE);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(pm::PointerImageOf(copy)->pixels, pm::PointerImageOf(shared)->pixels);
  EXPECT_TRUE(WinDestroyPointer(copy));
  EXPECT_TRUE(pm::PointerImageOf(shared));
}

TEST(WinSetPointer, TheDesktopShowsTheArrowUntilSetAndAfterItsPointerGoes) {
  PmSession pm;
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kFixturePointer);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, hptr));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), hptr);
  EXPECT_TRUE(WinDestroyPointer(hptr));
  // Destroying the pointer on show must not leave the desktop with a dead handle; it falls back to
  // the arrow.
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, hptr));
  EXPECT_EQ(pm.LastError(), PMERR_INVALID_HPTR);
  // NULLHANDLE is a valid argument, unlike the stale handle just refused: the call succeeds and
  // the query then reports NULLHANDLE.
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, NULLHANDLE));  // hidden
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), NULLHANDLE);
  // Leaves the desktop showing the arrow again, the state that the first check of this test relies
  // on.
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
}

}  // namespace
