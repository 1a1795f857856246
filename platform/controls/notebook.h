// What the notebook control's behaviour and its painting share: its pages,
// its colours and sizes, and where its parts lie.
#pragma once

#include <string>
#include <vector>

#include "controls.h"

namespace pm {

struct NotebookPage {
  ULONG id;
  USHORT style;  // BKA_MAJOR, BKA_MINOR, BKA_AUTOPAGESIZE
  std::string tabText;
  HWND hwnd = NULLHANDLE;
};

struct NotebookData {
  std::vector<NotebookPage> pages;  // in page order
  ULONG top = 0;                    // the page shown; 0 while there is none
  ULONG nextId = 1;
  LONG pageColor = SYSCLR_PAGEBACKGROUND;
  LONG majorColor = SYSCLR_PAGEBACKGROUND;
  LONG minorColor = SYSCLR_PAGEBACKGROUND;
  POINTL majorTab{80, 24};
  POINTL pageButton{21, 21};
};

// The notebook's parts in its window: the top page with the back pages at
// its bottom right, the major tabs on the right, the page buttons in the
// page's bottom right corner.
struct NotebookLayout {
  RECTL page;
  RECTL pageWindow;  // where a page window of style BKA_AUTOPAGESIZE goes
  RECTL previousButton;
  RECTL nextButton;
  std::vector<std::pair<ULONG, RECTL>> majorTabs;  // page id and its tab
};

inline constexpr LONG kNotebookBackPages = 6;  // how far the back pages stand out

NotebookData* NotebookDataOf(HWND hwnd);
NotebookLayout LayOutNotebook(HWND hwnd, const NotebookData& data);
void PaintNotebook(HWND hwnd);

}  // namespace pm
