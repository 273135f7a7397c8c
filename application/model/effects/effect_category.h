// The twelve effect categories, named by code: major (0 text, 1 image,
// 2 transition, 3 title) x 10000 + minor x 100. The minor is also the
// sub-kind of the clips that use the category.
#pragma once
#include <cstdint>

enum EffectCategory : std::int32_t {
  TEXT_BASE = 0,
  TEXT_TITLE = 100,
  TEXT_NEWS = 200,
  TEXT_BALLOON = 300,
  TEXT_ACTION = 400,
  IMAGE_BASE = 10000,
  IMAGE_FRAME = 10100,
  IMAGE_ANI = 10200,
  IMAGE_SHAPE = 10300,
  TRANS_BASE = 20000,
  TITLE_OPENING = 30000,
  TITLE_ENDING = 30100,
};

inline constexpr int EFFECT_CATEGORY_COUNT = 12;

struct EffectCategoryInfo {
  EffectCategory code;
  const char* extension;  // of its clip files, lower case
  bool hasDataFolder;
};

// The categories in the order the library holds them: the five text kinds,
// the four image kinds, the transitions, the opening and ending titles.
const EffectCategoryInfo& EffectCategoryAt(int slot);
// The slot of a code, or -1 for a code that names no category.
int EffectCategorySlot(int code);
// The category a clip's type and sub-kind select, or -1.
int EffectCategorySlotOfClip(int clipType, int subKind);
