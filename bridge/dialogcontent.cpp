#include "dialogcontent.h"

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

class TreeReader {
 public:
  explicit TreeReader(DialogContent& content) : content_(content) {}

  void Read(AtspiAccessible* node, int depth) {
    if (depth > kMaxDepth || ++cNodes_ > kMaxNodes) return;
    switch (Role(node)) {
      case ATSPI_ROLE_LABEL:
        AddLabel(AccessibleName(node));
        return;
      case ATSPI_ROLE_PUSH_BUTTON:
        content_.buttons.push_back(GRef<AtspiAccessible>::Share(node));
        return;
      default:
        ReadChildren(node, depth);
    }
  }

 private:
  void AddLabel(const std::string& label) {
    if (label.empty()) return;
    if (!content_.text.empty()) content_.text += '\n';
    content_.text += label;
  }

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

}  // namespace

bool IsDialog(AtspiAccessible* window) {
  const AtspiRole role = Role(window);
  return role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_ALERT;
}

DialogContent ReadDialog(AtspiAccessible* dialog) {
  DialogContent content;
  TreeReader(content).Read(dialog, 0);
  return content;
}

std::string AccessibleName(AtspiAccessible* accessible) {
  GErrorSlot error;
  OwnedString name(atspi_accessible_get_name(accessible, error.out()));
  return error.failed() ? std::string() : std::string(name.get());
}
