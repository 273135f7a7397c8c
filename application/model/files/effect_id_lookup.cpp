/*
 * Keeps the pointer to the current effect lookup and repairs a clip's effect index from its saved
 * id.
 */
#include "files/effect_id_lookup.h"

#include <atomic>

#include "clips/clip_base.h"

namespace {
// Does not own the lookup, which must stay alive while it is set here.
std::atomic<const EffectIdLookup*> g_current{nullptr};
}  // namespace

const EffectIdLookup* EffectIdLookup::Current() { return g_current.load(); }
void EffectIdLookup::SetCurrent(const EffectIdLookup* lookup) { g_current.store(lookup); }

bool ResolveEffectIndex(CClipBase& clip, const EffectIdLookup& lookup) {
  const int count = lookup.EffectCountOf(clip);
  const int index = clip.m_nEffectIndex;
  // Tried before the search so that, among entries sharing an id, the clip keeps its own.
  if (index >= 0 && index < count && lookup.EffectIdAt(clip, index) == clip.m_llEffectId) return true;
  for (int i = 0; i < count; ++i)
    if (lookup.EffectIdAt(clip, i) == clip.m_llEffectId) {
      clip.m_nEffectIndex = i;
      return true;
    }
  // Also reached with an empty category, where 0 names no entry.
  clip.m_nEffectIndex = 0;
  return false;
}
