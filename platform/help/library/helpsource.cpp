/*
 * Turns help source text into a checked Library or the first fault found. Parse feeds each line to
 * Line, which passes directives on and gathers text in pendingText_; when a block closes, AddText
 * stores it and Spans cuts it into plain and linked pieces. Links wait in links_ until the last
 * line is read, so a panel may link to one further down. A fault in the source is thrown as
 * Failure and ends the parse in ParseHelpSource, so a Parser serves for one source.
 */
#include "helpsource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <vector>

namespace help {
namespace {

// A link as written, resolved to a panel id once every panel is known.
struct PendingLink {
  // Indices rather than pointers, because the vectors they lead into still grow and may move their
  // elements.
  size_t panel, block, span;
  std::string target;
  int line;
  // Set when the link gives no words of its own; ResolveLinks then fills in the target's title.
  bool useTitle;
};

struct Failure {
  SourceError error;
};

[[noreturn]] void Fail(int line, std::string message) { throw Failure{SourceError{line, std::move(message)}}; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The cast matters: std::isalnum is undefined for a negative char.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

class Parser {
 public:
  Library Parse(std::string_view source);

 private:
  void Line(std::string_view line);
  void Directive(std::string_view word, std::string_view rest);
  void StartPanel(std::string_view rest);
  void AddText(BlockKind kind, std::string_view text, bool continues);
  void EndBlock() { open_ = false; }
  void CheckPanelEnd();
  std::vector<Span> Spans(std::string_view text, size_t block);
  void ResolveLinks();

  Library library_;
  // The line of each @panel, in step with library_.panels, for faults noticed only when the panel
  // ends.
  std::vector<int> panelLines_;
  std::vector<PendingLink> links_;
  std::string pendingText_;  // the text of the open block, not yet split into spans
  BlockKind pendingKind_ = BlockKind::kParagraph;
  bool open_ = false;
  int lineNo_ = 0;
  int blockLine_ = 0;
};

Library Parser::Parse(std::string_view source) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    ++lineNo_;
    Line(source.substr(start, end - start));
    start = end + 1;
  }
  // The extra empty line closes a block still open at the end of the source; CheckPanelEnd would
  // otherwise miss it. From here on lineNo_ - 1 is the last real line.
  ++lineNo_;
  Line("");
  CheckPanelEnd();
  if (library_.panels.empty()) Fail(lineNo_ - 1, "no @panel in the source");
  ResolveLinks();
  if (std::string invalid = CheckLibrary(library_); !invalid.empty()) Fail(lineNo_ - 1, invalid);
  // A member is not moved by a plain return, so without std::move the whole library would be
  // copied.
  return std::move(library_);
}

void Parser::Line(std::string_view raw) {
  // The '\r' of a CRLF line end has to go first, or the check below would reject it as a control
  // character.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  // Runs before comments are recognised, so they too must be printable ASCII.
  for (char c : raw)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      Fail(lineNo_, "only printable ASCII is allowed (a tab or another character found)");
  const std::string_view line = Trim(raw);
  if (line.empty()) {
    if (open_) {
      AddText(pendingKind_, "", false);  // flushes the block
    }
    return;
  }
  // A comment does not close the open block: the text lines before and after it still join.
  if (line.front() == '#') return;
  if (line.front() == '@') {
    if (open_) AddText(pendingKind_, "", false);
    const size_t space = line.find(' ');
    Directive(line.substr(0, space), space == std::string_view::npos ? "" : Trim(line.substr(space)));
    return;
  }
  if (library_.panels.empty()) Fail(lineNo_, "text before the first @panel");
  // Tested on the trimmed line, so an indented "- " starts a new item instead of continuing the
  // last one.
  if (line.starts_with("- ")) {
    if (open_) AddText(pendingKind_, "", false);
    AddText(BlockKind::kListItem, Trim(line.substr(2)), true);
  } else if (open_ && (pendingKind_ == BlockKind::kParagraph || raw.front() == ' ')) {
    // A paragraph takes in any further text line, a list item only an indented one; an unindented
    // line after an item starts a paragraph.
    AddText(pendingKind_, line, true);
  } else {
    if (open_) AddText(pendingKind_, "", false);
    AddText(BlockKind::kParagraph, line, true);
  }
}

void Parser::Directive(std::string_view word, std::string_view rest) {
  if (word == "@panel") {
    StartPanel(rest);
    return;
  }
  if (library_.panels.empty()) Fail(lineNo_, std::string(word) + " before the first @panel");
  Panel& panel = library_.panels.back();
  if (word == "@title") {
    if (!panel.title.empty()) Fail(lineNo_, "a second @title for panel " + std::to_string(panel.id));
    if (rest.empty()) Fail(lineNo_, "@title without a title");
    if (rest.find("[[") != std::string_view::npos) Fail(lineNo_, "a title cannot hold a link");
    panel.title = rest;
  } else if (word == "@heading") {
    if (rest.empty()) Fail(lineNo_, "@heading without a text");
    AddText(BlockKind::kHeading, rest, false);
  } else {
    Fail(lineNo_, "unknown directive " + std::string(word));
  }
}

void Parser::StartPanel(std::string_view rest) {
  // The previous panel must be complete before a new one hides it from panels.back().
  CheckPanelEnd();
  const size_t space = rest.find(' ');
  const std::string_view idText = rest.substr(0, space);
  const std::string_view name = space == std::string_view::npos ? "" : Trim(rest.substr(space));
  unsigned id = 0;
  auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // The range is checked before the cast to 16 bits, which would turn 65536 into 0, the value that
  // marks a span without a link. The end check refuses trailing characters, as in "12x".
  if (ec != std::errc() || end != idText.data() + idText.size() || id == 0 || id > 0xFFFF)
    Fail(lineNo_, "@panel needs an id from 1 to 65535, not \"" + std::string(idText) + "\"");
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
    Fail(lineNo_, "@panel needs a name of letters, digits, '-' and '_' after its id");
  if (library_.Find(static_cast<std::uint16_t>(id))) Fail(lineNo_, "a second panel with the id " + std::to_string(id));
  if (library_.FindByName(name)) Fail(lineNo_, "a second panel named " + std::string(name));
  library_.panels.push_back(Panel{static_cast<std::uint16_t>(id), std::string(name), {}, {}});
  panelLines_.push_back(lineNo_);
}

void Parser::CheckPanelEnd() {
  if (library_.panels.empty()) return;
  const Panel& panel = library_.panels.back();
  if (panel.title.empty()) Fail(panelLines_.back(), "panel " + std::to_string(panel.id) + " has no @title");
  if (panel.blocks.empty()) Fail(panelLines_.back(), "panel " + std::to_string(panel.id) + " has no text");
}

// Text joins the open block (continues) or, with an empty text and no
// continuation, closes it; a heading is a block of its own.
void Parser::AddText(BlockKind kind, std::string_view text, bool continues) {
  if (open_ && (kind != pendingKind_ || !continues)) {
    Panel& panel = library_.panels.back();
    panel.blocks.push_back(Block{pendingKind_, {}});
    // Spans reports faults and records links at lineNo_, so it is set to the block's first line
    // for the call and then put back.
    const int line = lineNo_;
    lineNo_ = blockLine_;
    panel.blocks.back().spans = Spans(pendingText_, panel.blocks.size() - 1);
    lineNo_ = line;
    pendingText_.clear();
    open_ = false;
  }
  if (text.empty()) return;
  if (!open_) {
    pendingKind_ = kind;
    blockLine_ = lineNo_;
    open_ = true;
  } else {
    // Source lines are joined by one space, so a link may run over a line end.
    pendingText_ += ' ';
  }
  pendingText_ += text;
  // Text that nothing may continue, a heading, is closed at once by this second call.
  if (!continues) AddText(kind, "", false);
}

// Splits from left to right: "See [[a|b]]." has open 4 and close 9, so inside is "a|b", and the
// result is "See ", "b" as a link, and ".".
std::vector<Span> Parser::Spans(std::string_view text, size_t block) {
  std::vector<Span> spans;
  while (!text.empty()) {
    const size_t open = text.find("[[");
    // With no "[[" left, open is npos and this searches all the remaining text.
    if (text.substr(0, open).find("]]") != std::string_view::npos) Fail(lineNo_, "\"]]\" without \"[[\"");
    if (open == std::string_view::npos) {
      spans.push_back(Span{std::string(text), 0});
      break;
    }
    if (open > 0) spans.push_back(Span{std::string(text.substr(0, open)), 0});
    const size_t close = text.find("]]", open);
    if (close == std::string_view::npos) Fail(lineNo_, "a link \"[[\" without its \"]]\"");
    const std::string_view inside = text.substr(open + 2, close - open - 2);
    const size_t bar = inside.find('|');
    const std::string_view target = Trim(inside.substr(0, bar));
    const std::string_view shown = bar == std::string_view::npos ? "" : Trim(inside.substr(bar + 1));
    if (target.empty()) Fail(lineNo_, "a link without a panel name");
    if (bar != std::string_view::npos && shown.empty()) Fail(lineNo_, "a link with an empty text after '|'");
    // Must come before the push_back below: spans.size() is still the index the link's span will
    // get.
    links_.push_back(PendingLink{library_.panels.size() - 1, block, spans.size(), std::string(target), lineNo_,
                                 shown.empty()});
    spans.push_back(Span{std::string(shown), 0});
    text.remove_prefix(close + 2);
  }
  return spans;
}

// Runs once all panels are in place; nothing is added any more, so the pointers and references
// taken here hold.
void Parser::ResolveLinks() {
  for (const PendingLink& link : links_) {
    const Panel* target = library_.FindByName(link.target);
    if (!target) Fail(link.line, "a link to " + link.target + ", which is no panel's name");
    Span& span = library_.panels[link.panel].blocks[link.block].spans[link.span];
    span.link = target->id;
    if (link.useTitle) span.text = target->title;
  }
}

}  // namespace

std::optional<Library> ParseHelpSource(std::string_view source, SourceError* error) {
  try {
    return Parser().Parse(source);
  } catch (const Failure& failure) {
    if (error) *error = failure.error;
    return std::nullopt;
  }
}

}  // namespace help
