#include "closing.h"

namespace pmvio {
namespace {

// Shown only when the system library cannot be read: the session is not
// closed unasked for want of its text.
constexpr char kFallbackText[] = "The program has not ended yet.\rClose anyway?";

}  // namespace

QuestionSource QuestionSourceOf(SessionKind kind) {
  return kind == SessionKind::kFullScreen ? QuestionSource{"PMSHAPI", 20} : QuestionSource{"PMVIOP", 60001};
}

std::string QuestionText(HAB hab, SessionKind kind) {
  const QuestionSource source = QuestionSourceOf(kind);
  HLIB hlib = WinLoadLibrary(hab, source.module);
  if (!hlib) return kFallbackText;
  char text[950];
  const LONG cch = WinLoadString(hab, hlib, source.id, sizeof text, text);
  WinDeleteLibrary(hab, hlib);
  return cch > 0 ? std::string(text, static_cast<size_t>(cch)) : std::string(kFallbackText);
}

bool ConfirmClose(HWND frame, SessionKind kind, const std::string& title) {
  const std::string text = QuestionText(WinQueryAnchorBlock(frame), kind);
  const ULONG answer = WinMessageBox(HWND_DESKTOP, frame, text.c_str(), title.c_str(), 0,
                                     MB_YESNO | MB_DEFBUTTON2 | MB_WARNING | MB_MOVEABLE);
  return answer == MBID_YES;
}

}  // namespace pmvio
