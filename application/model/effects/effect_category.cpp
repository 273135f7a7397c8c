/*
 * Holds the fixed table of effect categories and turns a category code, or a clip's type and
 * sub-kind, into a slot of it. The clip lookup builds a code and passes it to the code lookup.
 */
#include "effects/effect_category.h"

#include "clips/clip_codes.h"

namespace {
constexpr EffectCategoryInfo kCategories[EFFECT_CATEGORY_COUNT] = {
    {TEXT_BASE, "lca", false},     {TEXT_TITLE, "lca", false},   {TEXT_NEWS, "lca", true},
    {TEXT_BALLOON, "lca", true},   {TEXT_ACTION, "lca", true},   {IMAGE_BASE, "ica", false},
    {IMAGE_FRAME, "ica", true},    {IMAGE_ANI, "ica", true},     {IMAGE_SHAPE, "ica", true},
    {TRANS_BASE, "sca", false},    {TITLE_OPENING, "tca", false}, {TITLE_ENDING, "tca", false},
};
}  // namespace

// Not range-checked: a -1 from the slot lookups must be caught before it gets here.
const EffectCategoryInfo& EffectCategoryAt(int slot) { return kCategories[slot]; }

int EffectCategorySlot(int code) {
  for (int i = 0; i < EFFECT_CATEGORY_COUNT; ++i)
    if (kCategories[i].code == code) return i;
  return -1;
}

int EffectCategorySlotOfClip(int clipType, int subKind) {
  switch (clipType) {
    case CLIP_TYPE_TITLE: return subKind == 0 || subKind == 1 ? EffectCategorySlot(30000 + 100 * subKind) : -1;
    case CLIP_TYPE_TRANS: return subKind == 0 ? EffectCategorySlot(TRANS_BASE) : -1;
    // Sub-kind 2 gives 10000 + 200 = 10200, IMAGE_ANI, slot 7.
    case CLIP_TYPE_IMAGE: return subKind >= 0 && subKind <= 3 ? EffectCategorySlot(10000 + 100 * subKind) : -1;
    // Without the bound, sub-kind 100 would give 10000, an image code.
    case CLIP_TYPE_TEXT: return subKind >= 0 && subKind <= 4 ? EffectCategorySlot(100 * subKind) : -1;
    default: return -1;
  }
}
