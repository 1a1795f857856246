// moltraxman: writes the manual page moltrax(1) from the source of the help
// library MLTRXENG.HLP, so that the help window and the manual say the same;
// and, with --usage-exit-status, the exit statuses that MOLTRAX /? lists
// after its options, as a C string literal for the resource library.
//
//   moltraxman SOURCE OUTPUT
//   moltraxman --usage-exit-status SOURCE OUTPUT
//
// Which panels make which section of the manual is this file's layout. In
// the sections that list terms (options, exit statuses, files, variables,
// examples) a list item "- TERM: text" becomes a tagged paragraph with the
// term in bold; elsewhere a list item is a bullet. A malformed source, or
// one that lacks a panel or heading the layout names, is reported as
// "SOURCE: error: ..." on standard error, nothing is written and the exit
// status is 1, so that the build fails.
#include <cctype>
#include <iostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolfiles.h"

namespace {

using help::Block;
using help::BlockKind;
using help::Library;
using help::Panel;

// Panels the manual is made of (their names in the help source).
constexpr char kContents[] = "contents";
constexpr char kCommandLine[] = "command-line";
constexpr char kOptionsHeading[] = "Options";
constexpr const char* kDescriptionPanels[] = {"action-profiles", "session-page", "actions-page", "profile-dialog",
                                              "sniffer", "journal-page", "journal-page-ext", "unanswered-box"};
constexpr char kExitStatus[] = "exit-status";
constexpr char kEnvironment[] = "environment";
constexpr char kFiles[] = "files";
constexpr char kSettingsFile[] = "settings-file";
constexpr char kExamples[] = "examples";

// A fault of the source against the layout.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const Panel& PanelNamed(const Library& library, const char* name) {
  const Panel* panel = library.FindByName(name);
  if (!panel) throw LayoutError(std::string("no panel \"") + name + "\" for the manual");
  return *panel;
}

std::string TextOf(const Block& block) {
  std::string text;
  for (const help::Span& span : block.spans) text += span.text;
  return text;
}

// Text for a roff input line: backslashes kept, a minus that starts a word
// (an option such as -UNL) a minus sign, and no control character at the
// start of the line.
std::string Roff(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' || text[i - 1] == '/';
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && wordStart)
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The blocks of a panel from the one after heading (from the start when
// null) to the next heading (to the end when stopAtHeading is false).
std::span<const Block> BlocksOf(const Panel& panel, const char* heading, bool stopAtHeading) {
  auto begin = panel.blocks.begin();
  if (heading) {
    while (begin != panel.blocks.end() && !(begin->kind == BlockKind::kHeading && TextOf(*begin) == heading))
      ++begin;
    if (begin == panel.blocks.end())
      throw LayoutError("no heading \"" + std::string(heading) + "\" in panel \"" + panel.name + "\"");
    ++begin;
  }
  auto end = begin;
  while (end != panel.blocks.end() && !(stopAtHeading && end->kind == BlockKind::kHeading)) ++end;
  return {begin, end};
}

void WriteBlocks(std::ostream& out, std::span<const Block> blocks, bool terms) {
  for (const Block& block : blocks) {
    const std::string text = TextOf(block);
    switch (block.kind) {
      case BlockKind::kParagraph:
        out << ".PP\n" << Roff(text) << '\n';
        break;
      case BlockKind::kHeading:
        out << ".SS " << Roff(text) << '\n';
        break;
      case BlockKind::kListItem: {
        const size_t colon = text.find(": ");
        if (terms && colon != std::string::npos)
          out << ".TP\n.B " << Roff(text.substr(0, colon)) << '\n' << Roff(text.substr(colon + 2)) << '\n';
        else
          out << ".IP \\(bu 2\n" << Roff(text) << '\n';
        break;
      }
    }
  }
}

void WritePanel(std::ostream& out, const Library& library, const char* name, bool terms, bool withTitle) {
  const Panel& panel = PanelNamed(library, name);
  if (withTitle) out << ".SS " << Roff(panel.title) << '\n';
  WriteBlocks(out, BlocksOf(panel, nullptr, false), terms);
}

// The manual's one line about the program: the first sentence of the
// contents.
std::string Summary(const Library& library) {
  const Panel& contents = PanelNamed(library, kContents);
  if (contents.blocks.empty()) throw LayoutError("the contents panel is empty");
  const std::string text = TextOf(contents.blocks.front());
  return text.substr(0, text.find(". "));
}

std::string Manual(const Library& library) {
  std::ostringstream out;
  out << ".TH MOLTRAX 1 \"\" \"Moltrax! V2.0\" \"User Commands\"\n";
  out << ".SH NAME\nmoltrax \\- " << Roff(Summary(library)) << '\n';

  // The command line panel: its first paragraph is the synopsis, the rest
  // before the options describes the program, the options follow.
  const Panel& commandLine = PanelNamed(library, kCommandLine);
  const std::span<const Block> lead = BlocksOf(commandLine, nullptr, true);
  if (lead.empty() || lead.front().kind != BlockKind::kParagraph)
    throw LayoutError("the command line panel does not start with its synopsis");
  const std::string synopsis = TextOf(lead.front());
  const size_t space = synopsis.find(' ');
  out << ".SH SYNOPSIS\n.B " << Roff(synopsis.substr(0, space)) << '\n';
  if (space != std::string::npos) out << Roff(synopsis.substr(space + 1)) << '\n';

  out << ".SH DESCRIPTION\n";
  WriteBlocks(out, BlocksOf(PanelNamed(library, kContents), nullptr, true), false);
  WriteBlocks(out, lead.subspan(1), false);
  for (const char* name : kDescriptionPanels) WritePanel(out, library, name, false, true);

  out << ".SH OPTIONS\n";
  WriteBlocks(out, BlocksOf(commandLine, kOptionsHeading, true), true);
  out << ".SH \"EXIT STATUS\"\n";
  WritePanel(out, library, kExitStatus, true, false);
  out << ".SH ENVIRONMENT\n";
  WritePanel(out, library, kEnvironment, true, false);
  out << ".SH FILES\n";
  WritePanel(out, library, kFiles, true, false);
  WritePanel(out, library, kSettingsFile, true, true);
  out << ".SH EXAMPLES\n";
  WritePanel(out, library, kExamples, true, false);
  return out.str();
}

// The usage's list of exit statuses: each status of the exit status panel
// on a line of its own, its term and the first sentence of its text, begun
// in lower case ("0 done", "13 no resource library"), after the heading the
// usage text has always had. Lines end in "\r", the line break of the
// system's message texts.
std::string UsageExitStatus(const Library& library) {
  std::string text = "\r\rExit status:";
  for (const Block& block : BlocksOf(PanelNamed(library, kExitStatus), nullptr, false)) {
    if (block.kind != BlockKind::kListItem) continue;
    const std::string item = TextOf(block);
    const size_t colon = item.find(": ");
    if (colon == std::string::npos) throw LayoutError("the exit status \"" + item + "\" has no \": \"");
    std::string sentence = item.substr(colon + 2);
    sentence = sentence.substr(0, sentence.find(". "));
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    // "Done" reads "done"; "MLTRXHK.BIN" and "/Load" stay as they are.
    if (sentence.size() > 1 && std::isupper(static_cast<unsigned char>(sentence[0])) &&
        std::islower(static_cast<unsigned char>(sentence[1])))
      sentence[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[0])));
    text += "\r" + item.substr(0, colon) + " " + sentence;
  }
  return text;
}

// Bytes as a C string literal: printable ASCII as it is, every other byte
// as a three-digit octal escape, which no following character can extend.
std::string CStringLiteral(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7))};
      out.append(octal, sizeof octal);
    }
  }
  return out + "\"\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool usage = argc == 4 && std::string_view(argv[1]) == "--usage-exit-status";
  if (argc != 3 && !usage) {
    std::cerr << "usage: moltraxman [--usage-exit-status] SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[argc - 2], outputPath = argv[argc - 1];
  const std::optional<Library> library = help::ReadHelpSourceFile(sourcePath);
  if (!library) return 1;
  std::string output;
  try {
    output = usage ? CStringLiteral(UsageExitStatus(*library)) : Manual(*library);
  } catch (const LayoutError& fault) {
    std::cerr << sourcePath << ": error: " << fault.what() << '\n';
    return 1;
  }
  return help::WriteToolOutput(outputPath, output) ? 0 : 1;
}
