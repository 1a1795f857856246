// A help library: its panels in memory, and the binary file (.HLP) that the
// help compiler writes and the help manager reads.
//
// The file, all numbers little-endian:
//
//   offset  size  field
//        0     8  signature "PMHLP\r\n\x1A" (a file mangled by a text-mode copy
//                 or cut short at a ^Z fails here)
//        8     4  format version, kHelpFileVersion; a reader refuses others
//       12     4  number of panels
//       16     4  size of the whole file in bytes
//       20        the panel table: one 16-byte record per panel, in the
//                 library's order (the order of the contents)
//
//   panel record: USHORT panel id (resource id, 1 to 65535, unique)
//                 USHORT number of blocks
//                 ULONG  offset of the panel's name (unique, case-insensitive)
//                 ULONG  offset of the panel's title
//                 ULONG  offset of its first block
//
//   block: UCHAR kind (BlockKind), UCHAR 0,
//                 USHORT number of spans, then that many 8-byte spans:
//                 USHORT panel id that the span links to (0: plain text),
//                 USHORT 0, ULONG offset of the span's text
//
//   texts: NUL-terminated ASCII, anywhere after the panel table.
//
// A reader trusts nothing: every offset and count is checked against the
// file's size, every text must end inside the file, ids and names must be
// unique and every link must name a panel of the library. A file stores each
// text, block and span once, so all that a reader takes from a file adds up
// to no more than the file's size; records that point at the same bytes
// over and over make the file invalid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace help {

inline constexpr char kHelpFileSignature[8] = {'P', 'M', 'H', 'L', 'P', '\r', '\n', '\x1A'};
inline constexpr std::uint32_t kHelpFileVersion = 1;

enum class BlockKind : std::uint8_t {
  kParagraph = 1,
  kListItem = 2,  // one item of a bulleted list
  kHeading = 3,   // a heading inside the panel
};

// A run of text, plain or a link to another panel.
struct Span {
  std::string text;
  std::uint16_t link = 0;  // the panel linked to; 0 for plain text
  bool operator==(const Span&) const = default;
};

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  std::vector<Span> spans;
  bool operator==(const Block&) const = default;
};

struct Panel {
  std::uint16_t id = 0;
  std::string name;
  std::string title;
  std::vector<Block> blocks;
  bool operator==(const Panel&) const = default;
};

struct Library {
  std::vector<Panel> panels;  // the order of the contents

  const Panel* Find(std::uint16_t id) const;
  const Panel* FindByName(std::string_view name) const;  // case-insensitive
};

// What makes a library invalid (duplicate ids or names, a link to no panel,
// an empty title, more blocks or spans than a count holds); empty when it is
// valid.
std::string CheckLibrary(const Library& library);

// The file of a valid library (CheckLibrary).
std::vector<std::uint8_t> WriteHelpFile(const Library& library);

// The library of a file's bytes; nothing, with the reason in *error, when
// the bytes are not a valid help file of this version.
std::optional<Library> ReadHelpFile(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace help
