// The PM clipboard: opened by one thread of the process at a time, its text
// kept by the display driver (the X CLIPBOARD selection, or the headless
// store), and texts passed by handles into the process's table.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "../gpi/cp437.h"
#include "display.h"
#include "pm.h"

namespace pm {
namespace {

// The texts that clipboard handles stand for.
class TextTable {
 public:
  ULONG Add(std::string text) {
    std::lock_guard guard(lock_);
    while (next_ == 0 || texts_.contains(next_)) ++next_;
    texts_.emplace(next_, std::move(text));
    return next_++;
  }
  const char* Text(ULONG handle) {
    std::lock_guard guard(lock_);
    auto it = texts_.find(handle);
    return it == texts_.end() ? nullptr : it->second.c_str();
  }
  std::optional<std::string> Take(ULONG handle) {
    std::lock_guard guard(lock_);
    auto it = texts_.find(handle);
    if (it == texts_.end()) return std::nullopt;
    std::string text = std::move(it->second);
    texts_.erase(it);
    return text;
  }

 private:
  std::mutex lock_;
  std::map<ULONG, std::string> texts_;
  ULONG next_ = 1;
};

TextTable& Texts() {
  static TextTable* table = new TextTable;  // lives until the process ends
  return *table;
}

// Who has the clipboard open, and the handle a query gave during it.
struct Opening {
  std::mutex lock;
  std::condition_variable closed;
  std::optional<std::thread::id> holder;
  ULONG queried = 0;
};

Opening& TheOpening() {
  static Opening* opening = new Opening;
  return *opening;
}

bool IsThreadsHab(HAB hab) {
  if (hab != NULLHANDLE && hab == CurrentHab()) return true;
  SetLastError(PMERR_INVALID_HAB);
  return false;
}

// The calling thread has the clipboard open; else the error is set.
bool HoldsClipboard(HAB hab) {
  if (!IsThreadsHab(hab)) return false;
  Opening& opening = TheOpening();
  std::lock_guard guard(opening.lock);
  if (opening.holder == std::this_thread::get_id()) return true;
  SetLastError(PMERR_CALL_FROM_WRONG_THREAD);  // not open on this thread
  return false;
}

// The handle the last query gave goes: the clipboard was emptied or closed.
void ForgetQueried() {
  Opening& opening = TheOpening();
  ULONG queried;
  {
    std::lock_guard guard(opening.lock);
    queried = opening.queried;
    opening.queried = 0;
  }
  if (queried) Texts().Take(queried);
}

// PM's text (code page 437, CR LF) as the display's (UTF-8, LF). The control
// characters stay themselves: on the clipboard they are not glyphs.
std::string ToDisplayText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += gpi::Cp437ToUtf8(text.substr(i, 1));
    }
  }
  return out;
}

// The next character of UTF-8 text; a malformed byte is a character of its own
// that code page 437 does not have.
char32_t NextCharacter(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || i + more > text.size()) return 0xFFFD;
  char32_t c = lead & (0x3F >> more);
  for (; more > 0; --more) {
    const unsigned char next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

// The display's text as PM's; a NUL in it ends the text, as it would in PM.
std::string FromDisplayText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCharacter(text, i);
    if (c == 0) break;
    if (c == '\n') {
      if (out.empty() || out.back() != '\r') out += '\r';
      out += '\n';
      continue;
    }
    const unsigned char byte = gpi::Cp437FromUnicode(c);
    out += byte ? static_cast<char>(byte) : '?';
  }
  return out;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinOpenClipbrd(HAB hab) {
  if (!IsThreadsHab(hab)) return FALSE;
  Opening& opening = TheOpening();
  std::unique_lock guard(opening.lock);
  const std::thread::id self = std::this_thread::get_id();
  opening.closed.wait(guard, [&] { return !opening.holder || *opening.holder == self; });
  opening.holder = self;
  return TRUE;
}

BOOL APIENTRY WinCloseClipbrd(HAB hab) {
  if (!HoldsClipboard(hab)) return FALSE;
  ForgetQueried();
  Opening& opening = TheOpening();
  {
    std::lock_guard guard(opening.lock);
    opening.holder.reset();
  }
  opening.closed.notify_all();
  return TRUE;
}

BOOL APIENTRY WinEmptyClipbrd(HAB hab) {
  if (!HoldsClipboard(hab)) return FALSE;
  ForgetQueried();
  DisplayDriver().EmptyClipboard();
  return TRUE;
}

BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo) {
  if (!HoldsClipboard(hab)) return FALSE;
  if (fmt != CF_TEXT || ulData == 0) {  // no other format, no rendering on request
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  if (!(rgfFmtInfo & CFI_POINTER) || (rgfFmtInfo & CFI_HANDLE)) {
    SetLastError(PMERR_INVALID_FLAG);
    return FALSE;
  }
  std::optional<std::string> text = Texts().Take(ulData);
  if (!text) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  DisplayDriver().SetClipboardText(ToDisplayText(*text));
  return TRUE;
}

ULONG APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt) {
  if (!HoldsClipboard(hab)) return 0;
  if (fmt != CF_TEXT) return 0;
  std::optional<std::string> text = DisplayDriver().ClipboardText();
  if (!text) return 0;
  ForgetQueried();
  const ULONG handle = Texts().Add(FromDisplayText(*text));
  Opening& opening = TheOpening();
  std::lock_guard guard(opening.lock);
  opening.queried = handle;
  return handle;
}

ULONG APIENTRY PmAllocClipbrdText(PCSZ pszText) {
  if (!pszText) {
    SetLastError(PMERR_INVALID_STRING_PARM);
    return 0;
  }
  return Texts().Add(pszText);
}

PCSZ APIENTRY PmQueryClipbrdText(ULONG hText) { return Texts().Text(hText); }

BOOL APIENTRY PmFreeClipbrdText(ULONG hText) {
  {
    Opening& opening = TheOpening();
    std::lock_guard guard(opening.lock);
    if (hText == opening.queried) hText = 0;  // the clipboard's own, not the caller's to free
  }
  if (hText && Texts().Take(hText)) return TRUE;
  SetLastError(PMERR_INVALID_PARAMETERS);
  return FALSE;
}

}  // extern "C"
