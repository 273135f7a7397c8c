/*
 * Keeps the overlay clips in two owned arrays, images and captions, and finds, pastes, trims and
 * deletes them. Edits choose the array by clip type, while queries and bulk deletion choose by
 * list kind. Drag steps change a copy of the grabbed clip and undo the change when it breaks a
 * limit. Pasting and successful trims sort the array again, which keeps the start order that
 * GetEndTime relies on when it reads the last element.
 */
#include "clips/effect_manager.h"

#include "clips/clip_durations.h"

namespace {
// The subtraction is done in 64 bits so that extreme in and out points can't overflow.
std::int64_t PlayLength(const CClipBase* clip) { return std::int64_t{clip->m_tmOut.m_nTime} - clip->m_tmIn.m_nTime; }
bool Contains(const CClipBase* clip, CTimeMedia time) {
  // Both ends count: a clip starting at 1000 with length 4000 contains 1000 and 5000, so a clip
  // starting at 5000 overlaps it at that instant.
  return clip->m_tmStart <= time && time.m_nTime <= clip->m_tmStart.m_nTime + PlayLength(clip);
}
}  // namespace

CClipEffectManager::~CClipEffectManager() {
  DeleteClips(m_arrClips[0]);
  DeleteClips(m_arrClips[1]);
}

CClipCtrlPtrArray* CClipEffectManager::ArrayOfType(int clipType) {
  if (clipType == CLIP_TYPE_IMAGE) return &m_arrClips[0];
  if (clipType == CLIP_TYPE_TEXT) return &m_arrClips[1];
  return nullptr;
}

const CClipCtrlPtrArray* CClipEffectManager::ArrayOfList(int listKind) const {
  if (listKind == CLIP_LIST_IMAGE) return &m_arrClips[0];
  if (listKind == CLIP_LIST_TEXT) return &m_arrClips[1];
  return nullptr;
}

CClipBase* CClipEffectManager::FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const {
  return FindClipInArrays({&m_arrClips[0], &m_arrClips[1]}, listKind, skip, time);
}

int CClipEffectManager::CountClipsAt(int listKind, CTimeMedia time) const {
  int count = 0;
  for (const auto& array : m_arrClips)
    for (const CClipBase* clip : array)
      if (clip->m_nClipList == listKind && Contains(clip, time)) ++count;
  return count;
}

void CClipEffectManager::CollectClipsAt(int listKind, CClipCtrlPtrArray& out, CTimeMedia time) const {
  for (const auto& array : m_arrClips)
    for (CClipBase* clip : array)
      if (clip->m_nClipList == listKind && Contains(clip, time)) out.push_back(clip);
}

int CClipEffectManager::MoveBy(CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!copy) return 0;
  const CTimeMedia old = copy->m_tmStart;
  copy->m_tmStart = copy->m_tmStart + delta;
  // A start before zero is refused outright, not clamped: a start of 300 moved by -500 goes back
  // to 300 and 0 is returned.
  if (copy->m_tmStart.m_nTime < 0) {
    copy->m_tmStart = old;
    return 0;
  }
  return 1;
}

int CClipEffectManager::TrimEnd(CClipBase* grabbed, CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!grabbed || !copy) return 0;
  const CTimeMedia old = copy->m_tmOut;
  copy->m_tmOut = copy->m_tmOut + delta;
  // With the built-in image minimum of 500, a copy from 0 to 4000 trimmed by -3600 would keep 400,
  // so its old out point is restored.
  if (PlayLength(copy) < CurrentClipDurations().MinOf(grabbed->m_nClipType)) {
    copy->m_tmOut = old;
    return 0;
  }
  SortByStart(grabbed);
  return 1;
}

int CClipEffectManager::TrimStart(CClipBase* grabbed, CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!grabbed || !copy) return 0;
  const CTimeMedia oldStart = copy->m_tmStart, oldIn = copy->m_tmIn;
  copy->m_tmStart = copy->m_tmStart + delta;
  // Start and in point move together, which keeps the end in place: start 1000, in 0, out 4000
  // with delta 500 becomes start 1500 and length 3500, still ending at 5000.
  copy->m_tmIn = copy->m_tmIn + delta;
  if (copy->m_tmStart.m_nTime < 0 || PlayLength(copy) < CurrentClipDurations().MinOf(grabbed->m_nClipType)) {
    copy->m_tmStart = oldStart;
    copy->m_tmIn = oldIn;
    return 0;
  }
  SortByStart(grabbed);
  return 1;
}

CClipBase* CClipEffectManager::PasteClip(const CClipBase* clip, CTimeMedia time) {
  if (!clip) return nullptr;
  CClipCtrlPtrArray* array = ArrayOfType(clip->m_nClipType);
  if (!array) return nullptr;
  // The copy gets its own bitmap but no link. The caller keeps the source clip, and the array owns
  // the copy.
  CClipBase* copy = clip->Clone(true, false);
  if (!copy) return nullptr;
  copy->m_tmStart = time;
  // Added last and then sorted stably, the copy comes after clips that have the same start.
  array->push_back(copy);
  StableSortByStart(*array);
  return copy;
}

int CClipEffectManager::SortByStart(const CClipBase* clip) {
  CClipCtrlPtrArray* array = clip ? ArrayOfType(clip->m_nClipType) : nullptr;
  if (!array) return 0;
  StableSortByStart(*array);
  return 1;
}

int CClipEffectManager::RemoveClip(CClipBase* clip) {
  CClipCtrlPtrArray* array = clip ? ArrayOfType(clip->m_nClipType) : nullptr;
  int index = array ? IndexOfClip(*array, clip) : -1;
  // A clip that is not in its array is neither removed nor deleted, so ownership stays with the
  // caller.
  if (index < 0) return 0;
  array->erase(array->begin() + index);
  delete clip;
  return 1;
}

std::int32_t CClipEffectManager::GetEndTime(int listKind) const {
  const CClipCtrlPtrArray* array = ArrayOfList(listKind);
  if (!array || array->empty()) return 0;
  return array->back()->GetEndTime().m_nTime;
}

int CClipEffectManager::DeleteAll(int listKind) {
  // The cast only lets the const lookup be shared; the array belongs to this non-const manager.
  CClipCtrlPtrArray* array = const_cast<CClipCtrlPtrArray*>(ArrayOfList(listKind));
  if (!array || array->empty()) return 0;
  DeleteClips(*array);
  return 1;
}
