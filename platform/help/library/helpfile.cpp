/*
 * Turns a help library into the bytes of a help file and back, and checks that a library is
 * consistent. Writing appends texts and blocks to one growing buffer, then goes back to fill in
 * the panel table and the file size, which are known only afterwards. Reading checks the header
 * first and then follows the table panel by panel, passing one Reader along so that its budget
 * covers the whole file. A library that has been read must pass CheckLibrary before it is
 * returned. Writing does not call that check, so the caller must have done so.
 */
#include "helpfile.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>

namespace help {
namespace {

constexpr size_t kHeaderSize = 20;
constexpr size_t kPanelRecordSize = 16;
constexpr size_t kBlockHeaderSize = 4;
constexpr size_t kSpanSize = 8;
// The file stores these counts in 16 bits, and WriteHelpFile's casts would cut off a larger one.
constexpr size_t kMaxCount = 0xFFFF;  // of blocks in a panel, of spans in a block

// The lengths are compared first, so a name does not match one that merely begins with it, and
// strncasecmp stays inside views that need not end in a NUL.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Builds the file byte by byte, low byte first, so the result does not depend on the machine's
// byte order: U32 of 0x12345678 appends 78 56 34 12. The U functions append; the Put functions
// overwrite bytes already there.
class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void PutU16(size_t at, std::uint16_t v) {
    bytes_[at] = v & 0xFF;
    bytes_[at + 1] = v >> 8;
  }
  void PutU32(size_t at, std::uint32_t v) {
    PutU16(at, v & 0xFFFF);
    PutU16(at + 2, v >> 16);
  }
  void Align2() {
    if (bytes_.size() % 2) U8(0);
  }
  // Returns the offset at which the text starts, for the record or span that refers to it.
  std::uint32_t Text(std::string_view text) {
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    U8(0);
    return at;
  }
  size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads the file's numbers and texts, refusing anything outside it. A file
// holds each of its texts, blocks and spans once, so what is read of it can
// never be more than its size: a damaged file whose records point at the
// same bytes again and again is refused before it fills the memory.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes), budget_(bytes.size()) {}

  // Written with a subtraction because at + n could overflow. In 100 bytes, 20 bytes at 90 are
  // refused, as only 10 are left.
  bool Has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  // Does no check of its own; the caller must have made sure with Has that the bytes are there.
  std::uint16_t U16(size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  std::uint32_t U32(size_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
  // Counts n bytes as read; false when that is more than the file holds.
  bool Take(size_t n) {
    // Has looks at the place, this at the running total: ten spans pointing at one text each pass
    // the first test, but each is charged in full here. The header and the panel table are not
    // charged.
    if (n > budget_) return false;
    budget_ -= n;
    return true;
  }
  std::optional<std::string> Text(size_t at) {
    if (at >= bytes_.size()) return std::nullopt;
    const auto* begin = bytes_.data() + at;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, bytes_.size() - at));
    // The search stops at the end of the file, so a text without a NUL is refused. The NUL is
    // charged as well, so even empty texts use up the budget.
    if (!end || !Take(static_cast<size_t>(end - begin) + 1)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(begin), end - begin);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  size_t budget_;
};

// Moves at past the block and its spans, which is how ReadPanel gets to the next one: blocks of a
// panel follow each other without gaps. error must not be null.
std::optional<Block> ReadBlock(Reader& in, size_t& at, std::string* error) {
  if (!in.Has(at, kBlockHeaderSize) || !in.Take(kBlockHeaderSize)) {
    *error = "a block lies outside the file, or the file refers to more than it holds";
    return std::nullopt;
  }
  Block block;
  const std::uint8_t kind = in.U16(at) & 0xFF;
  // Checked before the cast below, so no other value becomes a BlockKind. It is a range test, so a
  // new kind has to join on without a gap and move the upper bound.
  if (kind < static_cast<std::uint8_t>(BlockKind::kParagraph) || kind > static_cast<std::uint8_t>(BlockKind::kHeading)) {
    *error = "a block of unknown kind " + std::to_string(kind);
    return std::nullopt;
  }
  block.kind = static_cast<BlockKind>(kind);
  const size_t spans = in.U16(at + 2);
  at += kBlockHeaderSize;
  // All the spans are checked at once, so the loop can read their fields freely; only the texts
  // they point at still need a check.
  if (!in.Has(at, spans * kSpanSize) || !in.Take(spans * kSpanSize)) {
    *error = "a block's spans lie outside the file, or the file refers to more than it holds";
    return std::nullopt;
  }
  for (size_t i = 0; i < spans; ++i, at += kSpanSize) {
    std::optional<std::string> text = in.Text(in.U32(at + 4));
    if (!text) {
      *error = "a text lies outside the file, or the file refers to more than it holds";
      return std::nullopt;
    }
    block.spans.push_back(Span{std::move(*text), in.U16(at)});
  }
  return block;
}

// The record itself must lie inside the file, which ReadHelpFile has checked for the whole table.
std::optional<Panel> ReadPanel(Reader& in, size_t record, std::string* error) {
  Panel panel;
  panel.id = in.U16(record);
  const size_t blocks = in.U16(record + 2);
  std::optional<std::string> name = in.Text(in.U32(record + 4)), title = in.Text(in.U32(record + 8));
  if (!name || !title) {
    *error = "a panel's name or title lies outside the file, or the file refers to more than it holds";
    return std::nullopt;
  }
  panel.name = std::move(*name);
  panel.title = std::move(*title);
  // Taken from the file as it is; ReadBlock checks it before reading there. A panel without blocks
  // never uses it.
  size_t at = in.U32(record + 12);
  for (size_t i = 0; i < blocks; ++i) {
    std::optional<Block> block = ReadBlock(in, at, error);
    if (!block) return std::nullopt;
    panel.blocks.push_back(std::move(*block));
  }
  return panel;
}

}  // namespace

// Returns the first match, or null. The pointer goes into panels, so adding or removing panels can
// make it invalid.
const Panel* Library::Find(std::uint16_t id) const {
  auto it = std::find_if(panels.begin(), panels.end(), [id](const Panel& p) { return p.id == id; });
  return it == panels.end() ? nullptr : &*it;
}

const Panel* Library::FindByName(std::string_view name) const {
  auto it = std::find_if(panels.begin(), panels.end(), [name](const Panel& p) { return SameName(p.name, name); });
  return it == panels.end() ? nullptr : &*it;
}

std::string CheckLibrary(const Library& library) {
  if (library.panels.empty()) return "the library has no panels";
  std::set<std::uint16_t> ids;
  for (const Panel& panel : library.panels) {
    if (panel.id == 0) return "panel id 0";
    if (!ids.insert(panel.id).second) return "two panels with the id " + std::to_string(panel.id);
    if (panel.name.empty() || panel.title.empty()) return "panel " + std::to_string(panel.id) + " lacks a name or title";
    // FindByName returns the first match, so the second of two panels named alike, in whatever
    // case, gets the other one instead of itself.
    if (library.FindByName(panel.name) != &panel) return "two panels named " + panel.name;
    if (panel.blocks.size() > kMaxCount) return "panel " + std::to_string(panel.id) + " has too many blocks";
    for (const Block& block : panel.blocks)
      if (block.spans.size() > kMaxCount) return "panel " + std::to_string(panel.id) + " has too many links";
  }
  // Links are looked up in the whole library, so a panel may link to a later one or to itself. Id
  // 0 marks plain text and is skipped, which is why no panel may have it.
  for (const Panel& panel : library.panels)
    for (const Block& block : panel.blocks)
      for (const Span& span : block.spans)
        if (span.link && !library.Find(span.link))
          return "panel " + std::to_string(panel.id) + " links to panel " + std::to_string(span.link) + ", which does not exist";
  return {};
}

std::vector<std::uint8_t> WriteHelpFile(const Library& library) {
  Writer out;
  for (char c : kHelpFileSignature) out.U8(static_cast<std::uint8_t>(c));
  out.U32(kHelpFileVersion);
  out.U32(static_cast<std::uint32_t>(library.panels.size()));
  out.U32(0);  // the size, once known
  const size_t table = out.size();
  // Reserves the table with zeros, so the offsets of what follows are final from the start. With 2
  // panels it takes 32 bytes after the 20 of the header, and the first text stands at 52.
  for (size_t i = 0; i < library.panels.size() * kPanelRecordSize; ++i) out.U8(0);
  for (size_t i = 0; i < library.panels.size(); ++i) {
    const Panel& panel = library.panels[i];
    const size_t record = table + i * kPanelRecordSize;
    // Texts first, then the blocks that point at them.
    std::vector<std::vector<std::uint32_t>> offsets;
    for (const Block& block : panel.blocks) {
      offsets.emplace_back();
      // Kept in the same order as the blocks and spans, so offsets[b][s] below is the text of span
      // s in block b.
      for (const Span& span : block.spans) offsets.back().push_back(out.Text(span.text));
    }
    const std::uint32_t name = out.Text(panel.name), title = out.Text(panel.title);
    // Texts can end at an odd offset. Once the first block is even, the others are too, since a
    // block takes 4 bytes plus 8 for each span.
    out.Align2();
    const auto first = static_cast<std::uint32_t>(out.size());
    for (size_t b = 0; b < panel.blocks.size(); ++b) {
      const Block& block = panel.blocks[b];
      out.U8(static_cast<std::uint8_t>(block.kind));
      out.U8(0);
      out.U16(static_cast<std::uint16_t>(block.spans.size()));
      for (size_t s = 0; s < block.spans.size(); ++s) {
        out.U16(block.spans[s].link);
        out.U16(0);
        out.U32(offsets[b][s]);
      }
    }
    out.PutU16(record, panel.id);
    out.PutU16(record + 2, static_cast<std::uint16_t>(panel.blocks.size()));
    out.PutU32(record + 4, name);
    out.PutU32(record + 8, title);
    out.PutU32(record + 12, first);
  }
  // Fills in the size field left at 0 above, now that nothing more is appended. ReadHelpFile
  // compares it with the length it is given.
  out.PutU32(16, static_cast<std::uint32_t>(out.size()));
  return out.Take();
}

std::optional<Library> ReadHelpFile(std::span<const std::uint8_t> bytes, std::string* error) {
  std::string ignored;
  // From here on error can be written through without a test, here and in the functions it is
  // passed to.
  if (!error) error = &ignored;
  Reader in(bytes);
  // The length is checked first, because memcmp and the header reads below need those 20 bytes.
  if (!in.Has(0, kHeaderSize) || std::memcmp(bytes.data(), kHelpFileSignature, sizeof kHelpFileSignature) != 0) {
    *error = "not a help file";
    return std::nullopt;
  }
  if (in.U32(8) != kHelpFileVersion) {
    *error = "help file version " + std::to_string(in.U32(8)) + ", not " + std::to_string(kHelpFileVersion);
    return std::nullopt;
  }
  // Catches a file that was cut short or has something added at its end, before any offset in it
  // is followed.
  if (in.U32(16) != bytes.size()) {
    *error = "the file is " + std::to_string(bytes.size()) + " bytes, its header says " + std::to_string(in.U32(16));
    return std::nullopt;
  }
  const size_t panels = in.U32(12);
  // Checked before the loop, so a false count cannot send ReadPanel beyond the file: 3 panels need
  // at least 20 + 48 = 68 bytes.
  if (!in.Has(kHeaderSize, panels * kPanelRecordSize)) {
    *error = "the panel table lies outside the file";
    return std::nullopt;
  }
  Library library;
  for (size_t i = 0; i < panels; ++i) {
    std::optional<Panel> panel = ReadPanel(in, kHeaderSize + i * kPanelRecordSize, error);
    if (!panel) return std::nullopt;
    library.panels.push_back(std::move(*panel));
  }
  // Has to wait until all panels are read, since a link may name a panel that comes later in the
  // table.
  if (std::string invalid = CheckLibrary(library); !invalid.empty()) {
    *error = invalid;
    return std::nullopt;
  }
  return library;
}

}  // namespace help
