// The action profiles as a TOML text, for moving them between machines and
// keeping them under version control: an array of tables [[profile]], each
// with text (or predefined, a predefined profile's label), button, action
// and active. The text is UTF-8; the profiles' texts are code page 437.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "actionprf.h"
#include "os2.h"

// The largest file read; a longer one is refused as a whole.
#define PROFILEFILE_MAXCB (1024 * 1024)

// What the descriptor holds, read to its end but never more than one byte
// beyond PROFILEFILE_MAXCB (so that a larger file is told from one that
// fits); nothing when it cannot be read.
std::optional<std::string> ReadProfileText(int fd);

// Every profile of the list that is not deleted, in the list's order.
std::string ExportActionPrfs(const ActionPrfList* pList);

struct ImportResult {
  bool fOk = false;
  ULONG ulLine = 0;   // the line of the error; 0 when it has none
  std::string error;  // what is wrong
  ULONG ulAdded = 0;  // user profiles added
  ULONG ulChanged = 0;  // profiles already in the list that took the file's button, action and state
};

// Applies text to *ppList: its user profiles are added (a text the list has
// already takes the file's button, action and state instead), its predefined
// entries change the list's predefined profiles of that label. A text with
// any error changes nothing; on success *ppList is a new list and the old
// one is freed.
ImportResult ImportActionPrfs(std::string_view text, PActionPrfList* ppList);

// "line N: what", or what alone for an error without a line.
std::string DescribeImportError(const ImportResult& result);
