// DosMapCase for code page 437, the code page of this platform.
#include <array>

#include "os2.h"

namespace {

constexpr ULONG kCodePage437 = 437;

struct Upper {
  unsigned char lower;
  unsigned char upper;
};

// Upper case of the accented letters of code page 437, as DOS maps them:
// letters without an upper-case form of their own lose the accent.
constexpr Upper kAccented[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
    {0xA4, 0xA5},
};

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (const Upper& pair : kAccented) table[pair.lower] = pair.upper;
  return table;
}

constexpr std::array<unsigned char, 256> kUpper437 = MakeUpperTable();

}  // namespace

// The country does not change the case rules of code page 437, so any
// country is accepted; only code page 437 (0 = the current one) is known.
extern "C" APIRET APIENTRY DosMapCase(ULONG cb, const COUNTRYCODE* pcc, PCHAR pch) {
  if (!pcc || !pch) return ERROR_INVALID_PARAMETER;
  if (pcc->codepage != 0 && pcc->codepage != kCodePage437) return ERROR_INVALID_PARAMETER;
  for (ULONG i = 0; i < cb; ++i) {
    pch[i] = static_cast<CHAR>(kUpper437[static_cast<unsigned char>(pch[i])]);
  }
  return NO_ERROR;
}
