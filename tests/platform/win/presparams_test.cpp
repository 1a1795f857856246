/*
 * Checks presentation parameters: storing, replacing, reading and removing them, converting colour
 * indexes, inheriting values from owners and announcing changes. The fixture registers a window
 * class whose procedure appends each WM_PRESPARAMCHANGED to the global g_changes, so a test can
 * compare who was told, and in what order. Tests that look at the list clear it right before the
 * step they examine, because creating windows or setting values earlier may have filled it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "os2.h"
#include "pm_session.h"

namespace {

constexpr PCSZ kClass = "PresParamTest";

// The WM_PRESPARAMCHANGED messages windows of the test class received.
std::vector<std::pair<HWND, ULONG>> g_changes;

// Notes the window and the parameter id carried in mp1, then leaves the message to the default
// procedure. Recording comes first, so a message sent from within the default processing would be
// listed after this one.
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PRESPARAMCHANGED) g_changes.emplace_back(hwnd, LONGFROMMP(mp1));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PresParams : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WinRegisterClass(pm_.hab(), kClass, RecordingProc, 0, 0));
    // The list is global and outlives the fixture object, so entries of the previous test have to
    // go.
    g_changes.clear();
  }

  // Parent and owner are separate arguments because inheritance depends on the owner alone. A
  // failed creation is recorded but does not stop the test, as a fatal gtest assertion cannot be
  // used in a function that returns a value.
  HWND Create(HWND parent, HWND owner) {
    HWND hwnd = WinCreateWindow(parent, kClass, "", 0, 0, 0, 10, 10, owner, HWND_TOP, 1, nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }

  static bool Set(HWND hwnd, ULONG id, ULONG value) { return WinSetPresParam(hwnd, id, sizeof value, &value); }

  // The value found for id, or 0 when there is none (the test values are not 0).
  static ULONG Query(HWND hwnd, ULONG id, ULONG fs = 0) {
    ULONG value = 0;
    ULONG found = 0;
    ULONG cb = WinQueryPresParam(hwnd, id, 0, &found, sizeof value, &value, fs);
    // Checks on each lookup that byte count and found id agree: 4 bytes with an id, or 0 bytes
    // with id 0. In the second case value keeps its initial 0.
    EXPECT_EQ(cb, found ? sizeof value : 0u);
    return value;
  }

  // Built before SetUp runs, which needs its anchor block to register the class.
  PmSession pm_;
};

TEST_F(PresParams, SetReplaceQueryAndRemove) {
  HWND hwnd = Create(HWND_DESKTOP, NULLHANDLE);
  EXPECT_EQ(Query(hwnd, PP_FOREGROUNDCOLOR), 0u);
  ASSERT_TRUE(Set(hwnd, PP_FOREGROUNDCOLOR, 0x112233));
  ASSERT_TRUE(Set(hwnd, PP_FOREGROUNDCOLOR, 0x445566));
  EXPECT_EQ(Query(hwnd, PP_FOREGROUNDCOLOR), 0x445566u);

  // A short buffer gets the first bytes.
  BYTE first[2] = {0, 0};
  // The result is the number of bytes copied, not the full size of 4. The stored 0x445566 lies in
  // memory as 66 55 44 00, so two bytes give 66 and 55.
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof first, first, 0), 2u);
  EXPECT_EQ(first[0], 0x66);
  EXPECT_EQ(first[1], 0x55);

  const char font[] = "10.Helv";
  // The size includes the NUL, 7 characters plus 1 making 8 bytes, so the text read back is
  // terminated.
  ASSERT_TRUE(WinSetPresParam(hwnd, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
  char buffer[32];
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buffer, buffer, 0), sizeof font);
  EXPECT_STREQ(buffer, font);

  EXPECT_TRUE(WinRemovePresParam(hwnd, PP_FOREGROUNDCOLOR));
  EXPECT_EQ(Query(hwnd, PP_FOREGROUNDCOLOR), 0u);
  // Removing one parameter must leave the others of the window in place.
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buffer, buffer, 0), sizeof font);
  EXPECT_FALSE(Set(0x7FFF0000, PP_FOREGROUNDCOLOR, 1));
  EXPECT_EQ(pm_.LastError(), PMERR_INVALID_HWND);
}

TEST_F(PresParams, FirstIdTakesPrecedenceAndTheFoundIdIsReported) {
  HWND hwnd = Create(HWND_DESKTOP, NULLHANDLE);
  ASSERT_TRUE(Set(hwnd, PP_BACKGROUNDCOLORINDEX, CLR_RED));
  ULONG value = 0, found = 0;
  // Only the index form is set, so the first id misses and the second one answers; found tells
  // which of them it was.
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found, sizeof value, &value, 0),
            4u);
  EXPECT_EQ(found, static_cast<ULONG>(PP_BACKGROUNDCOLORINDEX));
  EXPECT_EQ(value, static_cast<ULONG>(CLR_RED));
  ASSERT_TRUE(Set(hwnd, PP_BACKGROUNDCOLOR, 0x00A0B0C0));
  // Now both are set on the window and the first id wins.
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, &found, sizeof value, &value, 0),
            4u);
  EXPECT_EQ(found, static_cast<ULONG>(PP_BACKGROUNDCOLOR));
  EXPECT_EQ(value, 0x00A0B0C0u);
  EXPECT_EQ(WinQueryPresParam(hwnd, PP_BORDERCOLOR, 0, &found, sizeof value, &value, 0), 0u);
  // found still held an id from the query before, so this shows that a miss resets it to 0.
  EXPECT_EQ(found, 0u);
}

TEST_F(PresParams, ColorIndexesConvertToRgbOnRequest) {
  HWND hwnd = Create(HWND_DESKTOP, NULLHANDLE);
  struct Case {
    LONG index;
    ULONG rgb;
  };
  // The system colour's expected value is asked from WinQuerySysColor, so this case holds whatever
  // the colour scheme says.
  for (const Case& c : {Case{CLR_RED, 0xFF0000}, Case{CLR_DARKBLUE, 0x000080},
                        Case{SYSCLR_WINDOW, static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0))}}) {
    ASSERT_TRUE(Set(hwnd, PP_FOREGROUNDCOLORINDEX, static_cast<ULONG>(c.index)));
    EXPECT_EQ(Query(hwnd, PP_FOREGROUNDCOLORINDEX), static_cast<ULONG>(c.index));
    EXPECT_EQ(Query(hwnd, PP_FOREGROUNDCOLORINDEX, QPF_ID1COLORINDEX), c.rgb) << c.index;
    ULONG value = 0;
    // PP_FOREGROUNDCOLOR is not set, so the second id matches, and its own flag,
    // QPF_ID2COLORINDEX, asks for the conversion.
    WinQueryPresParam(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, nullptr, sizeof value, &value,
                      QPF_ID2COLORINDEX);
    EXPECT_EQ(value, c.rgb) << c.index;
  }
}

// PM's rule: a window inherits from its owner, up the owner chain, not from
// its parent.
TEST_F(PresParams, InheritedAlongTheOwnerChain) {
  HWND frame = Create(HWND_DESKTOP, NULLHANDLE);
  HWND control = Create(frame, frame);
  // Two steps from the value: its owner is control, whose owner is frame.
  HWND ownedByControl = Create(control, control);
  HWND unowned = Create(frame, NULLHANDLE);
  HWND ownedTopLevel = Create(HWND_DESKTOP, frame);
  ASSERT_TRUE(Set(frame, PP_FOREGROUNDCOLOR, 0x123456));
  EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR), 0x123456u);
  EXPECT_EQ(Query(ownedByControl, PP_FOREGROUNDCOLOR), 0x123456u);
  EXPECT_EQ(Query(ownedTopLevel, PP_FOREGROUNDCOLOR), 0x123456u);
  // Its parent has the colour, but without an owner there is nowhere to inherit from.
  EXPECT_EQ(Query(unowned, PP_FOREGROUNDCOLOR), 0u);
  EXPECT_EQ(Query(control, PP_FOREGROUNDCOLOR, QPF_NOINHERIT), 0u);
  // The nearest value wins.
  ASSERT_TRUE(Set(control, PP_FOREGROUNDCOLOR, 0x654321));
  EXPECT_EQ(Query(ownedByControl, PP_FOREGROUNDCOLOR), 0x654321u);
  // A circular owner chain ends.
  ASSERT_TRUE(WinSetOwner(frame, ownedByControl));
  EXPECT_EQ(Query(unowned, PP_BORDERCOLOR), 0u);
  // PP_BORDERCOLOR is set nowhere, so the search goes from ownedByControl to control, to frame and
  // back to ownedByControl, and has to give up there.
  EXPECT_EQ(Query(ownedByControl, PP_BORDERCOLOR), 0u);
}

TEST_F(PresParams, ChangesAreSentToTheWindowAndToThoseThatInherit) {
  HWND frame = Create(HWND_DESKTOP, NULLHANDLE);
  HWND inheriting = Create(frame, frame);
  HWND grandchild = Create(inheriting, inheriting);
  HWND ownValue = Create(frame, frame);
  Create(frame, NULLHANDLE);  // a child that does not inherit: it has no owner
  // Set before the list is cleared, so only the change at frame is recorded below.
  ASSERT_TRUE(Set(ownValue, PP_BACKGROUNDCOLOR, 0x010101));
  g_changes.clear();

  ASSERT_TRUE(Set(frame, PP_BACKGROUNDCOLOR, 0x020202));
  using Changes = std::vector<std::pair<HWND, ULONG>>;
  // The comparison covers order as well: the window itself, then those it passes the value to,
  // down the owner chain. ownValue is missing because its own colour hides the change.
  EXPECT_EQ(g_changes, (Changes{{frame, PP_BACKGROUNDCOLOR},
                                {inheriting, PP_BACKGROUNDCOLOR},
                                {grandchild, PP_BACKGROUNDCOLOR}}));
  g_changes.clear();
  ASSERT_TRUE(WinRemovePresParam(frame, PP_BACKGROUNDCOLOR));
  EXPECT_EQ(g_changes, (Changes{{frame, PP_BACKGROUNDCOLOR},
                                {inheriting, PP_BACKGROUNDCOLOR},
                                {grandchild, PP_BACKGROUNDCOLOR}}));
  // Removing what the window does not have changes nothing.
  g_changes.clear();
  // Still reports success although there is nothing left to remove.
  EXPECT_TRUE(WinRemovePresParam(frame, PP_BACKGROUNDCOLOR));
  EXPECT_TRUE(g_changes.empty());
}

}  // namespace
