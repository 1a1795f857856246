/*
 * Turns a profile list into TOML text and merges such text back into a list. An import first reads
 * the whole text into Entry values, where a bad key, value or character throws a Failure that
 * carries its line. Only then are the entries applied, one by one, to a copy of the caller's list.
 * The copy replaces the original after the last entry succeeded, so a failed import leaves the
 * caller's list as it was. Records hold code page 437 and the file UTF-8, so texts are converted
 * both ways.
 */
#include "profilefile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

#include "../platform/gpi/cp437.h"
#include "actionprflist.h"
#include "actionprfwalk.h"

namespace {

// The longest profile text, as the profile dialog takes it.
constexpr size_t kMaxText = 950;

// The push buttons by their window ids 1 to 9.
constexpr std::array<std::string_view, 9> kButtons = {"OK",     "Cancel", "Abort", "Retry", "Ignore",
                                                      "Yes",    "No",     "Help",  "Enter"};
// The position of a word is the ulAction value stored in a record, so the order must not change.
constexpr std::array<std::string_view, 3> kActions = {"press", "default", "disable"};

struct PredefinedLabel {
  ULONG ulId;
  std::string_view label;
};
constexpr PredefinedLabel kPredefinedLabels[] = {
    {0x800, "OS/2 win close"}, {0x801, "OS/2 fs close"}, {0x802, "shutdown"}};

// The index of name in names, ignoring ASCII case. It counts from 0, so a button needs 1 added to
// give its window id: "cancel" is found at 1 and has id 2.
std::optional<ULONG> FindName(std::string_view name, const auto& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() == name.size() &&
        std::equal(name.begin(), name.end(), names[i].begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b)); }))
      return static_cast<ULONG>(i);
  }
  return std::nullopt;
}

std::string_view LabelOf(ULONG ulId) {
  for (const PredefinedLabel& entry : kPredefinedLabels)
    if (entry.ulId == ulId) return entry.label;
  return {};
}

// Unlike button and action words, a label must match exactly, letter case included.
std::optional<ULONG> IdOfLabel(std::string_view label) {
  for (const PredefinedLabel& entry : kPredefinedLabels)
    if (entry.label == label) return entry.ulId;
  return std::nullopt;
}

std::string ToUtf8(const char* pszText) {
  std::string out;
  for (const char* p = pszText; *p; ++p)
    out += static_cast<unsigned char>(*p) < 0x80 ? std::string(1, *p) : gpi::Cp437ToUtf8(std::string_view(p, 1));
  return out;
}

// The code page 437 text of valid UTF-8 (the parser has checked it);
// nothing when a character has no place in the code page.
std::optional<std::string> ToCp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the sequence and the top bits of the character; each
    // further byte adds six bits. For the bytes C3 A9, cb is 2 and c starts as 3, then becomes 3 *
    // 64 + 0x29 = 0xE9.
    const int cb = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = cb == 1 ? lead : cb == 2 ? lead & 0x1F : cb == 3 ? lead & 0x0F : lead & 0x07;
    for (int k = 1; k < cb && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += cb;
    const unsigned char byte = gpi::Cp437FromUnicode(c);
    // U+0000 is refused as well, because a NUL would end the record's text early.
    if (c == 0 || byte == 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

// One [[profile]] as read, before it is applied.
struct Entry {
  // Kept so that an entry that no longer fits the list can still be reported with its line.
  ULONG ulLine = 0;
  std::string text;  // code page 437; empty for a predefined entry
  ULONG ulPredefinedId = 0;
  ULONG ulButtonId = 0;
  ULONG ulAction = 0;
  bool fActive = false;
};

// Thrown while the text is read and turned into the result by ImportActionPrfs; ulLine 0 means
// that no single line is at fault.
struct Failure {
  ULONG ulLine;
  std::string what;
};

ULONG LineOf(const toml::node& node) { return static_cast<ULONG>(node.source().begin.line); }

// The string value of key, required.
std::string_view RequireString(const toml::table& table, ULONG ulLine, std::string_view key) {
  const toml::node* pNode = table.get(key);
  if (!pNode) throw Failure{ulLine, "the key " + std::string(key) + " is missing"};
  if (!pNode->is_string()) throw Failure{LineOf(*pNode), std::string(key) + " must be a string"};
  return pNode->as_string()->get();
}

Entry ReadEntry(const toml::node& node) {
  const toml::table* pTable = node.as_table();
  if (!pTable) throw Failure{LineOf(node), "profile must be a table [[profile]]"};
  Entry entry;
  entry.ulLine = LineOf(node);
  // Unknown keys are refused before anything else, so that a misspelled "active" is reported
  // instead of silently leaving the profile inactive.
  for (const auto& [key, value] : *pTable) {
    if (key != "text" && key != "predefined" && key != "button" && key != "action" && key != "active")
      throw Failure{LineOf(value), "unknown key " + std::string(key.str())};
  }
  const bool fText = pTable->contains("text"), fPredefined = pTable->contains("predefined");
  // Equal flags mean that both keys are there or neither is.
  if (fText == fPredefined) throw Failure{entry.ulLine, "a profile has either text or predefined"};
  if (fText) {
    const ULONG ulLine = LineOf(*pTable->get("text"));
    const std::optional<std::string> text = ToCp437(RequireString(*pTable, entry.ulLine, "text"));
    if (!text) throw Failure{ulLine, "the text holds a character that code page 437 does not have"};
    if (text->empty()) throw Failure{ulLine, "the text is empty"};
    // The length is taken after the conversion, when each character is one byte, so accented
    // letters count once.
    if (text->size() > kMaxText)
      throw Failure{ulLine, "the text has " + std::to_string(text->size()) + " characters, more than 950"};
    entry.text = *text;
  } else {
    const std::string_view label = RequireString(*pTable, entry.ulLine, "predefined");
    const std::optional<ULONG> id = IdOfLabel(label);
    if (!id)
      throw Failure{LineOf(*pTable->get("predefined")), "no predefined profile is labelled " + std::string(label)};
    entry.ulPredefinedId = *id;
  }
  const std::string_view button = RequireString(*pTable, entry.ulLine, "button");
  const std::optional<ULONG> buttonIndex = FindName(button, kButtons);
  if (!buttonIndex) throw Failure{LineOf(*pTable->get("button")), "unknown button " + std::string(button)};
  entry.ulButtonId = *buttonIndex + 1;
  const std::string_view action = RequireString(*pTable, entry.ulLine, "action");
  const std::optional<ULONG> actionIndex = FindName(action, kActions);
  if (!actionIndex) throw Failure{LineOf(*pTable->get("action")), "unknown action " + std::string(action)};
  entry.ulAction = *actionIndex;
  // The only optional key: without it the profile is inactive.
  if (const toml::node* pActive = pTable->get("active")) {
    if (!pActive->is_boolean()) throw Failure{LineOf(*pActive), "active must be true or false"};
    entry.fActive = pActive->as_boolean()->get();
  }
  return entry;
}

std::vector<Entry> ReadEntries(std::string_view text) {
  if (text.size() > PROFILEFILE_MAXCB) throw Failure{0, "the file is larger than 1 MiB"};
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    throw Failure{static_cast<ULONG>(error.source().begin.line), std::string(error.description())};
  }
  std::vector<Entry> entries;
  // Entries keep the order of the file, which decides the outcome when two of them name the same
  // profile. A text without any profile gives no entries and is no error.
  for (const auto& [key, value] : root) {
    if (key != "profile") throw Failure{LineOf(value), "unknown key " + std::string(key.str())};
    const toml::array* pArray = value.as_array();
    if (!pArray) throw Failure{LineOf(value), "profile must be an array of tables [[profile]]"};
    for (const toml::node& node : *pArray) entries.push_back(ReadEntry(node));
  }
  return entries;
}

// Frees a list that was not handed on.
struct ListGuard {
  PActionPrfList pList = nullptr;
  ~ListGuard() {
    if (pList) DosFreeMem(pList);
  }
};

// A copy of the list's sound records in a list object of its own.
PActionPrfList CopyList(const ActionPrfList* pList) {
  PActionPrfList pCopy = nullptr;
  // Without a source list the import starts from an empty one.
  if (ResetActionPrfList(&pCopy, sizeof(ActionPrfList)) != NO_ERROR || !pList) return pCopy;
  const ActionPrfWalk walk = MeasureActionPrfList(pList);
  if (ResetActionPrfList(&pCopy, walk.cbUsed) != NO_ERROR) return nullptr;
  // The header is left out, since cbCommitted must describe the memory of the copy and not that of
  // the source. The count is the measured one, which leaves out whatever follows the first unsound
  // record.
  std::memcpy(reinterpret_cast<char*>(pCopy) + sizeof(ActionPrfList),
              reinterpret_cast<const char*>(pList) + sizeof(ActionPrfList), walk.cbUsed - sizeof(ActionPrfList));
  pCopy->ulCount = walk.ulCount;
  return pCopy;
}

// Sets only what a file entry decides; the text and the predefined and deleted marks of an
// existing record stay.
void Take(PActionPrf pPrf, const Entry& entry) {
  pPrf->ulButtonId = entry.ulButtonId;
  pPrf->ulAction = entry.ulAction;
  pPrf->fActive = entry.fActive;
}

// Applies one entry; false when the list has no room for it.
bool Apply(PActionPrfList pList, const Entry& entry, ImportResult& result) {
  bool fFound = false;
  // Deleted records are passed over, so a text that only a deleted record has is added anew. A
  // text entry stops at its first match, and that may be a predefined record showing the same
  // text.
  WalkActionPrfList(pList, [&](const ActionPrf* pConst, ULONG) {
    const PActionPrf pPrf = const_cast<PActionPrf>(pConst);
    if (pPrf->fDeleted) return true;
    const bool fMatch = entry.ulPredefinedId ? pPrf->fPredefined && pPrf->ulPredefinedId == entry.ulPredefinedId
                                             : entry.text == pPrf->szMessage;
    if (fMatch) {
      Take(pPrf, entry);
      fFound = true;
    }
    // Two libraries may give the same predefined profile: each record takes it.
    return !fFound || entry.ulPredefinedId != 0;
  });
  if (fFound) {
    // Counted once per entry, not per record: an entry for 0x801 that sets both a PMSHAPI and a
    // PMMERGE record adds 1.
    ++result.ulChanged;
    return true;
  }
  if (entry.ulPredefinedId) return true;  // this system does not have it
  // The record is the fixed part, the text and its NUL: "Quit?" takes ACTIONPRF_FIXEDCB + 6 bytes.
  // The zero fill leaves it neither deleted nor predefined. A later entry with the same text finds
  // this record and changes it, so the last one in the file wins.
  std::vector<char> record(ACTIONPRF_FIXEDCB + entry.text.size() + 1, '\0');
  const PActionPrf pTemplate = reinterpret_cast<PActionPrf>(record.data());
  pTemplate->cb = static_cast<ULONG>(record.size());
  Take(pTemplate, entry);
  std::memcpy(pTemplate->szMessage, entry.text.c_str(), entry.text.size() + 1);
  if (!AppendActionPrf(pList, pTemplate)) return false;
  ++result.ulAdded;
  return true;
}

}  // namespace

std::string ExportActionPrfs(const ActionPrfList* pList) {
  toml::array profiles;
  WalkActionPrfList(pList, [&](const ActionPrf* pPrf, ULONG) {
    if (pPrf->fDeleted) return true;
    toml::table profile;
    if (pPrf->fPredefined)
      profile.insert("predefined", std::string(LabelOf(pPrf->ulPredefinedId)));
    else
      profile.insert("text", ToUtf8(pPrf->szMessage));
    // Ids count from 1 and the table from 0, so id 2 becomes kButtons[1], "Cancel". An id outside
    // 1 to 9 is written as its number.
    const ULONG ulButton = pPrf->ulButtonId;
    profile.insert("button", ulButton >= 1 && ulButton <= kButtons.size() ? std::string(kButtons[ulButton - 1])
                                                                          : std::to_string(ulButton));
    const ULONG ulAction = pPrf->ulAction;
    profile.insert("action", ulAction < kActions.size() ? std::string(kActions[ulAction]) : std::to_string(ulAction));
    profile.insert("active", pPrf->fActive != 0);
    profiles.push_back(std::move(profile));
    return true;
  });
  toml::table root;
  root.insert("profile", std::move(profiles));
  std::ostringstream out;
  out << root << '\n';
  return out.str();
}

ImportResult ImportActionPrfs(std::string_view text, PActionPrfList* ppList) {
  ImportResult result;
  std::vector<Entry> entries;
  try {
    entries = ReadEntries(text);
  } catch (const Failure& failure) {
    result.ulLine = failure.ulLine;
    result.error = failure.what;
    return result;
  }
  // From here on every early return frees the copy through the guard.
  ListGuard copy{CopyList(*ppList)};
  if (!copy.pList) {
    result.error = "no memory for the profile list";
    return result;
  }
  for (const Entry& entry : entries) {
    if (!Apply(copy.pList, entry, result)) {
      // The whole result is replaced, so the counts of entries applied so far are dropped along
      // with the copy.
      result = ImportResult{false, entry.ulLine, "the profile list cannot hold more profiles (64 KiB)"};
      return result;
    }
  }
  // The old list is freed here, so pointers into it that the caller still holds become invalid.
  if (*ppList) DosFreeMem(*ppList);
  *ppList = copy.pList;
  // The caller owns the list now; without this the guard would free it on return.
  copy.pList = nullptr;
  result.fOk = true;
  return result;
}

std::string DescribeImportError(const ImportResult& result) {
  return result.ulLine ? "line " + std::to_string(result.ulLine) + ": " + result.error : result.error;
}

std::optional<std::string> ReadProfileText(int fd) {
  std::string text;
  char chunk[16384];
  // Reading stops once the limit is passed, so endless input cannot fill the memory. The text may
  // then exceed PROFILEFILE_MAXCB by up to one chunk, and that excess is what makes ReadEntries
  // refuse it.
  while (text.size() <= PROFILEFILE_MAXCB) {
    const ssize_t cb = read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read is no error; the read is tried again.
    if (cb < 0 && errno == EINTR) continue;
    if (cb < 0) return std::nullopt;
    if (cb == 0) break;
    text.append(chunk, static_cast<size_t>(cb));
  }
  return text;
}
