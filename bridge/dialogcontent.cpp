#include "dialogcontent.h"

#include <optional>

namespace {

// A dialog's tree is small; a deeper or larger one is no message dialog,
// and it is read no further than this.
constexpr int kMaxDepth = 16;
constexpr int kMaxNodes = 400;

AtspiRole Role(AtspiAccessible* accessible) {
  GErrorSlot error;
  const AtspiRole role = atspi_accessible_get_role(accessible, error.out());
  return error.failed() ? ATSPI_ROLE_INVALID : role;
}

// A label's text joins the dialog's text on a line of its own; an empty
// label (a hidden secondary text) adds nothing.
void AddLabel(DialogContent& content, const std::string& label) {
  if (label.empty()) return;
  if (!content.text.empty()) content.text += '\n';
  content.text += label;
}

class TreeReader {
 public:
  explicit TreeReader(DialogContent& content) : content_(content) {}

  void Read(AtspiAccessible* node, int depth) {
    if (depth > kMaxDepth || ++cNodes_ > kMaxNodes) return;
    switch (Role(node)) {
      case ATSPI_ROLE_LABEL:
        AddLabel(content_, AccessibleName(node));
        return;
      case ATSPI_ROLE_PUSH_BUTTON:
        content_.buttons.push_back(GRef<AtspiAccessible>::Share(node));
        return;
      default:
        ReadChildren(node, depth);
    }
  }

 private:
  void ReadChildren(AtspiAccessible* node, int depth) {
    GErrorSlot error;
    const gint cChildren = atspi_accessible_get_child_count(node, error.out());
    for (gint i = 0; i < cChildren; ++i) {
      GRef<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, error.out()));
      if (child) Read(child.get(), depth + 1);
    }
  }

  DialogContent& content_;
  int cNodes_ = 0;
};

using Accessibles = std::vector<GRef<AtspiAccessible>>;

// The dialog's descendants with the role, in the order of its tree, asked of
// the toolkit in one call; nothing when it has no collection interface
// (GTK has one, Qt not).
std::optional<Accessibles> Descendants(AtspiCollection* collection, AtspiRole role) {
  GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
  g_array_append_val(roles, role);
  GRef<AtspiMatchRule> rule(atspi_match_rule_new(nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
                                                 ATSPI_Collection_MATCH_ALL, roles, ATSPI_Collection_MATCH_ANY,
                                                 nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
  g_array_free(roles, TRUE);
  GErrorSlot error;
  GArray* matches = atspi_collection_get_matches(collection, rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL,
                                                 kMaxNodes, TRUE, error.out());
  if (!matches) return std::nullopt;
  Accessibles found;
  // Each element is a reference of the caller's, the array only its holder.
  for (guint i = 0; i < matches->len; ++i) found.emplace_back(g_array_index(matches, AtspiAccessible*, i));
  g_array_free(matches, TRUE);
  if (error.failed()) return std::nullopt;
  return found;
}

// The labels and buttons through the dialog's collection interface; false
// when it has none.
bool ReadCollection(AtspiAccessible* dialog, DialogContent& content) {
  GRef<AtspiCollection> collection(atspi_accessible_get_collection_iface(dialog));
  if (!collection) return false;
  std::optional<Accessibles> labels = Descendants(collection.get(), ATSPI_ROLE_LABEL);
  if (!labels) return false;
  std::optional<Accessibles> buttons = Descendants(collection.get(), ATSPI_ROLE_PUSH_BUTTON);
  if (!buttons) return false;
  for (const GRef<AtspiAccessible>& label : *labels) AddLabel(content, AccessibleName(label.get()));
  content.buttons = std::move(*buttons);
  return true;
}

}  // namespace

bool IsDialog(AtspiAccessible* window) {
  const AtspiRole role = Role(window);
  return role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_ALERT;
}

DialogContent ReadDialog(AtspiAccessible* dialog) {
  // One call for each role where the toolkit can, else a walk of the tree
  // with calls for each node.
  DialogContent content;
  if (!ReadCollection(dialog, content)) TreeReader(content).Read(dialog, 0);
  return content;
}

std::string AccessibleName(AtspiAccessible* accessible) {
  GErrorSlot error;
  OwnedString name(atspi_accessible_get_name(accessible, error.out()));
  return error.failed() ? std::string() : std::string(name.get());
}

DialogOrigin OriginOf(AtspiAccessible* dialog) {
  GErrorSlot error;
  GRef<AtspiAccessible> application(atspi_accessible_get_application(dialog, error.out()));
  DialogOrigin origin;
  if (application) origin.program = AccessibleName(application.get());
  const guint pid = atspi_accessible_get_process_id(dialog, error.out());
  if (!error.failed()) origin.pid = pid;
  return origin;
}
