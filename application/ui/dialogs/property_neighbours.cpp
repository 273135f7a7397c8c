/*
 * Checks a proposed length against stored play lengths and changes nothing. Both tests obtain
 * transition lengths through AttachedTransitionLength, where a null clip or a missing transition
 * counts as 0.
 */
#include "ui/dialogs/property_neighbours.h"

#include "clips/clip_base.h"

long long AttachedTransitionLength(const CClipBase* clip) {
  const CClipBase* transition = clip ? clip->GetLinkedClip() : nullptr;
  return transition ? transition->GetPlayLength().m_nTime : 0;
}

namespace {
long long LengthOf(const CClipBase& clip) { return clip.GetPlayLength().m_nTime; }
}  // namespace

bool MainLengthFits(const CClipBase& clip, const CClipBase* previous, const CClipBase* next, long long length) {
  const long long own = AttachedTransitionLength(&clip);
  if (previous && LengthOf(*previous) - AttachedTransitionLength(previous) - own <= 0) return false;
  // With 2000 attached to the next clip and 1000 to this one, a length of 3000 leaves 0 and fails,
  // while 3001 passes.
  if (next && length - AttachedTransitionLength(next) - own <= 0) return false;
  return !clip.GetLinkedClip() || length - own > 0;
}

// The owner's present transition is not read, because `length` takes its place; subtracting both
// would count the same overlap twice.
bool TransitionLengthFits(const CClipBase& owner, const CClipBase* previous, const CClipBase* next,
                          long long length) {
  if (previous && LengthOf(*previous) - length - AttachedTransitionLength(previous) <= 0) return false;
  if (next && LengthOf(owner) - length - AttachedTransitionLength(next) <= 0) return false;
  return LengthOf(owner) - length > 0;
}
