/*
 * Checks DosMapCase against a table of upper case letters written out here, byte by byte for code
 * page 437, and then its length argument, the code pages it accepts and its errors. The call
 * changes the text in place, so each test maps a buffer of its own and compares it afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "os2.h"

namespace {

// Zero for the code page asks for the current one.
const COUNTRYCODE kCurrent = {0, 0};

// Code page 437's upper case of the letters that have one.
const std::map<unsigned char, unsigned char> kUpperCase = [] {
  // Some accented letters lose their accent, as 0x83 becomes 0x41, a plain A. Bytes not listed are
  // expected to stay as they are.
  std::map<unsigned char, unsigned char> table = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F}, {0x87, 0x80},
      {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92},
      {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41},
      {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
  };
  for (unsigned char c = 'a'; c <= 'z'; ++c) table[c] = c - 'a' + 'A';
  return table;
}();

TEST(CaseMap, EveryByteOfCodePage437) {
  std::string all(256, '\0');
  // Each byte equals its index, so all[c] afterwards is what c was mapped to.
  for (int c = 0; c < 256; ++c) all[c] = static_cast<char>(c);
  ASSERT_EQ(DosMapCase(256, &kCurrent, all.data()), 0u);
  for (int c = 0; c < 256; ++c) {
    auto upper = kUpperCase.find(static_cast<unsigned char>(c));
    unsigned char expected = upper == kUpperCase.end() ? c : upper->second;
    EXPECT_EQ(static_cast<unsigned char>(all[c]), expected) << "byte 0x" << std::hex << c;
  }
}

TEST(CaseMap, MapsExactlyTheCountedBytes) {
  char text[] = "ab\0cd\x84xy";
  // The six bytes run past the embedded null up to \x84; x and y lie beyond the count and stay
  // lower case.
  ASSERT_EQ(DosMapCase(6, &kCurrent, text), 0u);
  EXPECT_EQ(std::string(text, 8), std::string("AB\0CD\x8Exy", 8));
  EXPECT_EQ(DosMapCase(0, &kCurrent, text), 0u);
}

TEST(CaseMap, KnowsOnlyCodePage437) {
  struct Case {
    COUNTRYCODE country;
    APIRET rc;
  };
  const Case cases[] = {
      {{0, 437}, NO_ERROR},
      {{1, 0}, NO_ERROR},
      {{0, 850}, ERROR_INVALID_PARAMETER},
      {{0, 1}, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    char text[] = "q";
    EXPECT_EQ(DosMapCase(1, &c.country, text), c.rc) << c.country.codepage;
    // A refused call must leave the text untouched.
    EXPECT_EQ(text[0], c.rc == NO_ERROR ? 'Q' : 'q');
  }
  char text[] = "q";
  EXPECT_EQ(DosMapCase(1, &kCurrent, nullptr), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosMapCase(1, nullptr, text), static_cast<APIRET>(ERROR_INVALID_PARAMETER));
}

}  // namespace
