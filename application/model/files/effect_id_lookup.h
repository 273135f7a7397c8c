// What the project loader needs of the effect library: the effect id behind a
// clip's effect index and the size of the clip's category. The library
// registers itself as the current lookup while it exists.
#pragma once
#include <cstdint>

class CClipBase;

class EffectIdLookup {
 public:
  virtual ~EffectIdLookup() = default;
  // The id of entry index in the clip's category; 0 for an index outside the
  // category or a clip that uses no category.
  virtual std::int64_t EffectIdAt(const CClipBase& clip, int index) const = 0;
  virtual int EffectCountOf(const CClipBase& clip) const = 0;

  static const EffectIdLookup* Current();
  static void SetCurrent(const EffectIdLookup* lookup);
};

// Points the clip's effect index at the entry carrying its saved id: the
// index stays when it is valid and its id matches, else the first entry with
// the saved id, else 0. False in that last case: the clip's effect is not
// installed and it now shows another one (its saved id stays, so the effect
// comes back once it is installed again).
bool ResolveEffectIndex(CClipBase& clip, const EffectIdLookup& lookup);
