/*
 * Fills the built-in duration table and picks the table that readers get: the installed one, or
 * else a built-in one created on first use.
 */
#include "clips/clip_durations.h"

namespace {
const ClipDurationTable& Builtin() {
  static const ClipDurationTable table = [] {
    ClipDurationTable t{};
    t.SetBuiltinDurations();
    return t;
  }();
  return table;
}
// Only the address is held, so an installed table must stay alive until another table or null
// replaces it.
const ClipDurationTable* g_current = nullptr;
}  // namespace

void ClipDurationTable::SetBuiltinDurations() {
  // The columns follow ClipType: a transition (3) gets default 1000, minimum 500 and maximum
  // 20000.
  static constexpr std::int32_t kDefault[CLIP_TYPE_COUNT] = {10000, 5000, 5000, 1000, 4000, 4000, 4000, 0};
  static constexpr std::int32_t kMin[CLIP_TYPE_COUNT] = {500, 500, 2000, 500, 500, 500, 500, 0};
  static constexpr std::int32_t kMax[CLIP_TYPE_COUNT] = {60000, 3600000, 3600000, 20000, 3600000, 3600000, 3600000, 0};
  for (int i = 0; i < CLIP_TYPE_COUNT; ++i) {
    m_nDefaultDuration[i] = kDefault[i];
    m_nMinDuration[i] = kMin[i];
    m_nMaxDuration[i] = kMax[i];
  }
}

const ClipDurationTable& CurrentClipDurations() { return g_current ? *g_current : Builtin(); }

void SetCurrentClipDurations(const ClipDurationTable* table) { g_current = table; }
