// The resources of the test program, module 0.
#include "executable_resources.h"

#include <iterator>

namespace {

// Rows shorter than the width and the missing last row are transparent.
constexpr const char* kFixtureRows[] = {
    "#ox.",
    "rC",
};
constexpr OS2POINTERART kFixture = {4, 3, 1, 2, kFixtureRows, std::size(kFixtureRows)};

constexpr const char* kTooWideRows[] = {"#####"};
constexpr OS2POINTERART kTooWide = {4, 4, 0, 0, kTooWideRows, std::size(kTooWideRows)};

constexpr const char* kUnknownLetterRows[] = {"#?"};
constexpr OS2POINTERART kUnknownLetter = {4, 4, 0, 0, kUnknownLetterRows, std::size(kUnknownLetterRows)};

}  // namespace

OS2_RESOURCES(OS2_STRING(kExeString, "Moltrax!"),
              OS2_MESSAGE(kExeMessage, "Error loading %s %u/0x%04x."),
              OS2_STRING(kExeUmlautString, "Gr\x81\xE1" "e"),
              OS2_RESOURCE(RT_POINTER, kFixturePointer, kFixture),
              OS2_RESOURCE(RT_POINTER, kTooWidePointer, kTooWide),
              OS2_RESOURCE(RT_POINTER, kUnknownLetterPointer, kUnknownLetter));
