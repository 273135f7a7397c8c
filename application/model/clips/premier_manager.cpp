/*
 * Lays out the main track and checks every edit of it. Most edits do not compute final positions:
 * they set or nudge start times to express the wanted order, and RelayoutMainTrack then sorts by
 * start and rewrites all starts. A transition and the main clip it leads into are linked in both
 * directions, and its length is the overlap with the clip before. Drag steps test a copy against
 * minimum lengths and transitions; the commits write to the real clip and lay out again.
 */
#include "clips/premier_manager.h"

#include <algorithm>

#include "clips/clip_durations.h"

namespace {
bool IsTitleOfKind(const CClipBase* clip, int subKind) {
  return clip && clip->m_nClipType == CLIP_TYPE_TITLE && clip->m_nSubKind == subKind;
}
// Widened to 64 bits before subtracting, so sums of lengths and starts do not overflow the 32-bit
// time.
std::int64_t PlayLength(const CClipBase* clip) { return std::int64_t{clip->m_tmOut.m_nTime} - clip->m_tmIn.m_nTime; }
std::int64_t EndOf(const CClipBase* clip) { return clip->m_tmStart.m_nTime + PlayLength(clip); }
std::int64_t MinOf(int type) { return CurrentClipDurations().MinOf(type); }
}  // namespace

CClipPremierManager::~CClipPremierManager() { DeleteAll(); }

void CClipPremierManager::DeleteAll() {
  for (CClipBase* clip : Mains())
    if (clip) clip->SetLinkedClip(nullptr);
  DeleteClips(m_arrClips[1]);
  DeleteClips(m_arrClips[0]);
}

CClipBase* CClipPremierManager::FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const {
  return FindClipInArrays({&m_arrClips[0], &m_arrClips[1]}, listKind, skip, time);
}

std::int64_t CClipPremierManager::TransitionLength(const CClipBase* mainClip) {
  const CClipBase* trans = mainClip ? mainClip->GetLinkedClip() : nullptr;
  return trans ? PlayLength(trans) : 0;
}

// Returning 0 outside the range lets callers ask for index + 1 on the last clip without a test of
// their own.
std::int64_t CClipPremierManager::TransitionLengthAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Mains().size())) return 0;
  return TransitionLength(Mains()[index]);
}

void CClipPremierManager::DeleteTransitionOf(CClipBase* mainClip) {
  if (CClipBase* trans = mainClip->GetLinkedClip()) RemoveTransition(trans);
}

// Works in three steps: sort by key, place the clips end to end, then pull them back by the
// transitions. Starts set by an edit serve only as sort keys and are overwritten.
int CClipPremierManager::RelayoutMainTrack() {
  CClipCtrlPtrArray& mains = Mains();
  const std::size_t n = mains.size();
  std::vector<std::int64_t> keys(n);
  int ending = -1;
  std::int64_t max = 0;
  for (std::size_t i = 0; i < n; ++i) {
    CClipBase* clip = mains[i];
    if (i == 0) DeleteTransitionOf(clip);
    if (IsTitleOfKind(clip, TITLE_SUBKIND_OPENING)) {
      // The opening title gets a key below 0 and the ending title, after the loop, one above the
      // largest. With other clips at 0 and 4000 the keys are -1000, 0, 4000 and 5000.
      keys[i] = -1000;
    } else if (IsTitleOfKind(clip, TITLE_SUBKIND_ENDING)) {
      keys[i] = 0;
      ending = static_cast<int>(i);
    } else {
      keys[i] = clip->m_tmStart.m_nTime;
    }
    max = std::max(max, keys[i]);
  }
  if (ending >= 0) keys[ending] = max + 1000;
  // The sort is stable, so clips with equal starts keep their array order. Edits that want another
  // order must move one of the two starts by 1.
  StableSortByKey(mains, keys);
  // The first clip after sorting never leads in with a transition either.
  if (!mains.empty()) DeleteTransitionOf(mains[0]);

  std::int64_t pos = 0;
  for (CClipBase* clip : mains) {
    clip->m_tmStart = static_cast<std::int32_t>(pos);
    pos += PlayLength(clip);
  }
  // The overlap accumulates. Three clips of 5000 start at 0, 5000 and 10000 after the first pass;
  // with transitions of 1000 on the second and 500 on the third they end up at 0, 4000 and 8500.
  std::int64_t overlap = 0;
  for (CClipBase* clip : mains) {
    overlap += TransitionLength(clip);
    clip->m_tmStart = static_cast<std::int32_t>(clip->m_tmStart.m_nTime - overlap);
  }
  // Transitions take their owner's final start, so this has to follow the overlap pass.
  for (CClipBase* trans : Transitions())
    if (CClipBase* owner = trans->GetLinkedClip()) trans->m_tmStart = owner->m_tmStart;
  StableSortByStart(Transitions());
  return 1;
}

int CClipPremierManager::MoveToTime(CClipBase* grabbed, CClipBase* copy, CTimeMedia cursor, CTimeMedia delta) {
  if (!grabbed || !copy || grabbed->m_nClipType == CLIP_TYPE_TRANS) return 0;
  // Moving right follows the cursor; otherwise the earlier of the copy's start and the cursor
  // decides which clip is hit.
  CTimeMedia probe = delta.m_nTime > 0 ? cursor : std::min(copy->m_tmStart, cursor);
  CClipBase* found = nullptr;
  for (CClipBase* clip : Mains())
    if (clip->m_tmStart <= probe && probe.m_nTime <= EndOf(clip)) {
      found = clip;
      break;
    }
  if (found == grabbed) {
    copy->m_tmStart = grabbed->m_tmStart;
  } else if (found && delta.m_nTime != 0) {
    // The copy snaps to the nearer edge of the clip under it. For a clip at 4000 with length 3000
    // the middle is 5500: a probe of 5000 gives 4000, one of 6000 gives 7000.
    std::int64_t mid = found->m_tmStart.m_nTime + PlayLength(found) / 2;
    copy->m_tmStart = probe.m_nTime <= mid ? found->m_tmStart.m_nTime : static_cast<std::int32_t>(EndOf(found));
  }
  if (copy->m_tmStart.m_nTime <= 0) copy->m_tmStart = 0;
  return 1;
}

int CClipPremierManager::TrimEnd(CClipBase* grabbed, CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!grabbed || !copy || grabbed->m_nClipType == CLIP_TYPE_TRANS) return 0;
  const CTimeMedia oldOut = copy->m_tmOut;
  // The change is applied first, judged on the result and undone if refused.
  copy->m_tmOut = copy->m_tmOut + delta;
  int index = IndexOfClip(Mains(), grabbed);
  bool accepted;
  if (index < 0) {
    accepted = false;
  } else if (EndOf(copy) > EndOf(grabbed)) {
    // Lengthening: never past the source; a movie's out-point must also stay
    // inside its file when the in-point is not 0.
    accepted = PlayLength(copy) <= grabbed->m_tmLength.m_nTime &&
               (grabbed->m_nClipType != CLIP_TYPE_MOVIE || copy->m_tmOut <= grabbed->m_tmLength);
  } else {
    // Transitions at both ends cover part of the clip, and the minimum must remain between them.
    // With a minimum of 1000, 500 at the end and 700 at the start, the clip may not go below 2200.
    std::int64_t minimum = MinOf(grabbed->m_nClipType) + TransitionLengthAt(index + 1) + TransitionLength(grabbed);
    accepted = PlayLength(copy) >= minimum;
  }
  if (!accepted) copy->m_tmOut = oldOut;
  return accepted ? 1 : 0;
}

int CClipPremierManager::TrimStart(CClipBase* grabbed, CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!grabbed || !copy) return 0;
  const CTimeMedia oldStart = copy->m_tmStart, oldIn = copy->m_tmIn;
  // Start and in-point shift by the same amount, which keeps the end of the copy fixed.
  copy->m_tmStart = copy->m_tmStart + delta;
  copy->m_tmIn = copy->m_tmIn + delta;
  const bool lengthening = copy->m_tmStart < grabbed->m_tmStart;
  const std::int64_t play = PlayLength(copy);
  bool accepted = false;
  switch (grabbed->m_nClipType) {
    case CLIP_TYPE_TITLE:
      // A title's in-point may drop below 0 here, since it is not limited by a source.
      // CommitTrimStart turns that into length: in -500 and out 3000 become in 0 and out 3500.
      accepted = lengthening ? copy->m_tmStart.m_nTime >= 0 : play >= MinOf(CLIP_TYPE_TITLE);
      break;
    case CLIP_TYPE_MOVIE:
    case CLIP_TYPE_PHOTO: {
      int index = IndexOfClip(Mains(), grabbed);
      if (index < 0) break;
      if (lengthening)
        accepted = copy->m_tmStart.m_nTime >= 0 && copy->m_tmIn.m_nTime >= 0;
      else
        accepted = play >= MinOf(grabbed->m_nClipType) + TransitionLengthAt(index + 1) + TransitionLength(grabbed);
      break;
    }
    case CLIP_TYPE_TRANS: {
      CClipBase* owner = grabbed->GetLinkedClip();
      int index = owner ? IndexOfClip(Mains(), owner) : -1;
      if (index < 0) break;
      const std::int64_t transMin = MinOf(CLIP_TYPE_TRANS);
      if (!lengthening) {
        accepted = play >= transMin;
        break;
      }
      accepted = true;
      if (index > 0) {
        const CClipBase* prev = Mains()[index - 1];
        // The previous clip must hold this transition, its own one and a minimum rest. With length
        // 5000, an own transition of 1000 and a minimum of 500, this one can grow to 3500.
        std::int64_t sum = transMin + TransitionLength(prev);
        if (sum != 0 && PlayLength(prev) - play < sum) accepted = false;
      }
      // The same test for the owner, against the transition of the clip after it: 4000 long, 1000
      // at the end and a minimum of 500 allow 2500.
      if (index + 1 < static_cast<int>(Mains().size()) &&
          transMin + play > PlayLength(owner) - TransitionLengthAt(index + 1))
        accepted = false;
      break;
    }
    default:
      break;
  }
  if (!accepted) {
    copy->m_tmStart = oldStart;
    copy->m_tmIn = oldIn;
  }
  return accepted ? 1 : 0;
}

int CClipPremierManager::MoveClipToPosition(CClipBase* clip, CClipBase* copy) {
  if (!clip || !copy || clip->m_nClipType == CLIP_TYPE_TRANS) return 0;
  const CTimeMedia target = copy->m_tmStart;
  // The direction must be read before the start is overwritten. Moving from 9000 to 4000 pushes a
  // clip at 4000 to 4001, behind the moved one; moving from 0 to 4000 pushes it to 3999, in front.
  const std::int32_t step = clip->m_tmStart > target ? 1 : -1;
  clip->m_tmStart = target;
  for (CClipBase* other : Mains())
    if (other != clip && other->m_tmStart == target) other->m_tmStart = target + step;
  // The array is not sorted yet, so this still finds the neighbour from before the move. Its
  // transition and the moved clip's own one joined pairs that the move may separate, so both are
  // deleted.
  int index = IndexOfClip(Mains(), clip);
  CClipBase* successor = (index >= 0 && index + 1 < static_cast<int>(Mains().size())) ? Mains()[index + 1] : nullptr;
  DeleteTransitionOf(clip);
  if (successor) DeleteTransitionOf(successor);
  RelayoutMainTrack();
  return 1;
}

int CClipPremierManager::CommitTrimStart(CClipBase* clip, CClipBase* copy) {
  if (!clip || !copy) return 0;
  switch (clip->m_nClipType) {
    case CLIP_TYPE_MOVIE:
      clip->m_tmStart = copy->m_tmStart;
      clip->m_tmIn = copy->m_tmIn;
      // Clips earlier in the array must keep sorting before the movie. If one runs from 3000 to
      // 5000 and the trimmed start is 2500, the movie is set to 5001.
      for (CClipBase* other : Mains()) {
        if (other == clip) break;
        if (other->m_tmStart >= clip->m_tmStart) clip->m_tmStart = static_cast<std::int32_t>(EndOf(other) + 1);
      }
      break;
    case CLIP_TYPE_PHOTO: {
      clip->m_tmStart = copy->m_tmStart;
      clip->m_tmIn = copy->m_tmIn;
      // Provisional starts in array order make sure the relayout's sort changes nothing; the
      // overlaps left out here are subtracted there.
      std::int64_t pos = 0;
      for (CClipBase* other : Mains()) {
        other->m_tmStart = static_cast<std::int32_t>(pos);
        pos += PlayLength(other);
      }
      break;
    }
    case CLIP_TYPE_TITLE:
      clip->m_tmStart = copy->m_tmStart;
      clip->m_tmIn = 0;
      clip->m_tmOut = copy->GetPlayLength();
      break;
    case CLIP_TYPE_TRANS:
      clip->m_tmStart = copy->m_tmStart;
      // The new in-point is what lasts, as it changes the overlap; the relayout sets the start
      // back to the owner's.
      clip->m_tmIn = copy->m_tmIn;
      for (CClipBase* other : Mains())
        if (other->m_tmStart == clip->m_tmStart) {
          other->m_tmStart = other->m_tmStart + 1;
          break;
        }
      break;
    default:
      return 0;
  }
  RelayoutMainTrack();
  return 1;
}

CClipBase* CClipPremierManager::PasteClip(const CClipBase* clip, CTimeMedia time) {
  if (!clip) return nullptr;
  switch (clip->m_nClipType) {
    case CLIP_TYPE_MOVIE:
    case CLIP_TYPE_PHOTO:
      return InsertMediaClipAt(clip, time);
    case CLIP_TYPE_TITLE:
      return InsertTitleAt(clip, time);
    case CLIP_TYPE_TRANS:
      break;
    default:
      return nullptr;
  }
  CClipCtrlPtrArray& mains = Mains();
  int index = -1;
  for (std::size_t i = 0; i < mains.size(); ++i)
    if (mains[i]->m_tmStart <= time && time.m_nTime <= EndOf(mains[i])) {
      index = static_cast<int>(i);
      break;
    }
  // A transition needs a clip before its owner, so the first clip is refused along with a time
  // that hits nothing. The next two tests also refuse a title as owner and a title in first place
  // as the predecessor.
  if (index <= 0) return nullptr;
  CClipBase* owner = mains[index];
  if (owner->m_nClipType == CLIP_TYPE_TITLE) return nullptr;
  if (index == 1 && mains[0]->m_nClipType == CLIP_TYPE_TITLE) return nullptr;

  CClipBase* trans = owner->GetLinkedClip();
  if (trans) {
    // An existing transition is overwritten in place, but its own out-point is put back after the
    // copy.
    const CTimeMedia keepOut = trans->m_tmOut;
    clip->CopyTo(trans, false, false);
    trans->m_tmOut = keepOut;
  } else {
    const std::int64_t t = PlayLength(clip);
    const CClipBase* prev = mains[index - 1];
    // Something of each clip must stay uncovered: a previous clip of 3000 with an own transition
    // of 2000 refuses a new one of 1000, since nothing would remain. All checks come before
    // CreateNew, so a refusal leaves the track unchanged.
    if (PlayLength(prev) - t - TransitionLength(prev) <= 0) return nullptr;
    if (index + 1 < static_cast<int>(mains.size()) && PlayLength(owner) - t - TransitionLengthAt(index + 1) <= 0)
      return nullptr;
    if (PlayLength(owner) - t <= 0) return nullptr;
    trans = clip->CreateNew();
    if (!trans) return nullptr;
    Transitions().push_back(trans);
    clip->CopyTo(trans, false, false);
  }
  // Both directions are needed: the layout reads the overlap through the owner and the
  // transition's start through the transition.
  trans->SetLinkedClip(owner);
  owner->SetLinkedClip(trans);
  trans->m_tmStart = owner->m_tmStart;
  RelayoutMainTrack();
  return trans;
}

CClipBase* CClipPremierManager::InsertMediaClipAt(const CClipBase* clip, CTimeMedia time) {
  if (!clip) return nullptr;
  CClipBase* copy = clip->Clone(true, false);
  if (!copy) return nullptr;
  for (CClipBase* other : Mains())
    if (other->m_tmStart == time) {
      // The new clip is appended, so at equal starts the stable sort would put it second; moving
      // the other clip by 1 lets the new one go first.
      other->m_tmStart = time + 1;
      break;
    }
  copy->m_tmStart = time;
  Mains().push_back(copy);
  RelayoutMainTrack();
  return copy;
}

// The time is ignored because the sub-kind alone fixes the place. A matching title already at that
// end of the track is overwritten rather than joined by a second one.
CClipBase* CClipPremierManager::InsertTitleAt(const CClipBase* title, CTimeMedia) {
  if (!title) return nullptr;
  CClipCtrlPtrArray& mains = Mains();
  CClipBase* onTrack = nullptr;
  if (title->m_nSubKind == TITLE_SUBKIND_OPENING) {
    if (!mains.empty() && IsTitleOfKind(mains.front(), TITLE_SUBKIND_OPENING)) {
      onTrack = mains.front();
      title->CopyTo(onTrack, false, false);
    } else {
      onTrack = title->Clone(true, false);
      if (!onTrack) return nullptr;
      mains.push_back(onTrack);
    }
    onTrack->m_tmStart = -1000;
  } else {
    if (!mains.empty() && IsTitleOfKind(mains.back(), TITLE_SUBKIND_ENDING)) {
      onTrack = mains.back();
      // Read before the copy, which may change the length the end is computed from.
      const std::int64_t formerEnd = EndOf(onTrack);
      title->CopyTo(onTrack, false, false);
      onTrack->m_tmStart = static_cast<std::int32_t>(formerEnd + 1000);
    } else {
      const std::int64_t start = mains.empty() ? 0 : EndOf(mains.back()) + 1000;
      onTrack = title->Clone(true, false);
      if (!onTrack) return nullptr;
      onTrack->m_tmStart = static_cast<std::int32_t>(start);
      mains.push_back(onTrack);
    }
  }
  RelayoutMainTrack();
  return onTrack;
}

int CClipPremierManager::RemoveMainClip(CClipBase* clip) {
  int index = IndexOfClip(Mains(), clip);
  if (index < 0) return 0;
  // Must run while the clip still exists, because removing the transition writes to its owner. The
  // track is not laid out again here; DeleteClip of the general manager does that.
  DeleteTransitionOf(clip);
  Mains().erase(Mains().begin() + index);
  delete clip;
  return 1;
}

int CClipPremierManager::RemoveTransition(CClipBase* transition) {
  int index = IndexOfClip(Transitions(), transition);
  // A pointer that is not in the array is left alone and not deleted.
  if (index < 0) return 0;
  if (CClipBase* owner = transition->GetLinkedClip())
    if (owner->GetLinkedClip() == transition) owner->SetLinkedClip(nullptr);
  Transitions().erase(Transitions().begin() + index);
  delete transition;
  return 1;
}

std::int32_t CClipPremierManager::GetEndTime(int listKind) const {
  const CClipCtrlPtrArray* array = listKind == CLIP_LIST_MAIN ? &m_arrClips[0]
                                   : listKind == CLIP_LIST_TRANS ? &m_arrClips[1]
                                                                 : nullptr;
  if (!array || array->empty()) return 0;
  return array->back()->GetEndTime().m_nTime;
}

CClipBase* CClipPremierManager::GetAt(int index, int listKind) const {
  const CClipCtrlPtrArray* array = listKind == CLIP_LIST_MAIN ? &m_arrClips[0]
                                   : listKind == CLIP_LIST_TRANS ? &m_arrClips[1]
                                                                 : nullptr;
  if (!array || index < 0 || index >= static_cast<int>(array->size())) return nullptr;
  return (*array)[index];
}

// A transition stands for the clip it leads into. Outputs without a neighbour are not written, so
// callers should set them to null first.
void CClipPremierManager::GetNeighbours(const CClipBase* clip, CClipBase** previous, CClipBase** next) const {
  if (clip && clip->m_nClipType == CLIP_TYPE_TRANS) clip = clip->GetLinkedClip();
  int index = clip ? IndexOfClip(Mains(), clip) : -1;
  if (index < 0) return;
  if (index > 0 && previous) *previous = Mains()[index - 1];
  if (index + 1 < static_cast<int>(Mains().size()) && next) *next = Mains()[index + 1];
}
