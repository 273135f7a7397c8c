#include "layout_table.h"

// The transition and image overlay dialogs' layouts come here.
const std::vector<LayoutDialog>& EffectPropertyDialogs() {
  static const std::vector<LayoutDialog> dialogs{};
  return dialogs;
}
