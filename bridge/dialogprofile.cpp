#include "dialogprofile.h"

#include "cp437text.h"
#include "publishedlookup.h"

std::optional<ProfileAction> FindDialogProfile(std::string_view utf8Text) {
  const std::optional<std::string> text = Cp437FromUtf8(utf8Text);
  if (!text || text->empty()) return std::nullopt;
  std::optional<ProfileAction> found;
  // Only the low 16 bits travel to a PM box's button; a dialog gets the same.
  LookUpPublishedActionPrf(text->c_str(), LineBreaks::kAnyForm, [&found](const ActionPrf* pPrf) {
    found = ProfileAction{pPrf->ulButtonId & 0xFFFF, pPrf->ulAction & 0xFFFF};
  });
  return found;
}
