/*
 * Answers from the effect library what a dialog can list or select; a null library or a negative
 * category gives an empty list or false.
 */
#include "ui/dialogs/effect_choices.h"

#include "effects/define_effect.h"

int ImageKindCategory(int kind) {
  // The categories are evenly spaced: kind 0 gives IMAGE_BASE, kind 1 IMAGE_FRAME, kind 2 one step
  // more.
  return kind >= 0 && kind < kImageKindCount ? IMAGE_BASE + kind * (IMAGE_FRAME - IMAGE_BASE) : -1;
}

std::vector<std::string> EffectNames(const CDefineEffect* library, int category) {
  std::vector<std::string> names;
  if (!library || category < 0) return names;
  // Entries are only ever appended, so the count read first stays valid.
  const int count = library->Count(category);
  names.reserve(count);
  for (int i = 0; i < count; ++i) names.push_back(library->GetName(category, i));
  return names;
}

bool IsInstalled(const CDefineEffect* library, int category, int index) {
  return library && category >= 0 && library->HasEntry(category, index);
}
