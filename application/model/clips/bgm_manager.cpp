/*
 * Edits a track of music clips in two steps: MoveBy, TrimEnd and TrimStart change only the drag
 * copy they are given, and DropClip then carries the copy's start over to the grabbed clip.
 * DropClip and PasteClip finish in SortByStart, which restores the order and pushes overlapping
 * clips later. The array owns its clips, so RemoveClip and the destructor delete them.
 */
#include "clips/bgm_manager.h"

#include <algorithm>

#include "clips/clip_durations.h"

namespace {
std::int64_t PlayLength(const CClipBase* clip) { return std::int64_t{clip->m_tmOut.m_nTime} - clip->m_tmIn.m_nTime; }
std::int64_t EndOf(const CClipBase* clip) { return clip->m_tmStart.m_nTime + PlayLength(clip); }
bool IsMusic(const CClipBase* clip) { return clip && clip->m_nClipType == CLIP_TYPE_BGM; }
std::int64_t MusicMinimum() { return CurrentClipDurations().MinOf(CLIP_TYPE_BGM); }
}  // namespace

CClipBgmManager::~CClipBgmManager() { DeleteAll(); }

CClipBase* CClipBgmManager::FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const {
  return FindClipInArrays({&m_arrClips}, listKind, skip, time);
}

int CClipBgmManager::MoveBy(CClipBase* grabbed, CClipBase* copy, CTimeMedia cursor, CTimeMedia delta) {
  if (!copy) return 0;
  // A move to the right probes at the cursor, a move to the left at whichever is earlier, the
  // copy's start or the cursor.
  CTimeMedia probe = delta.m_nTime > 0 ? cursor : std::min(copy->m_tmStart, cursor);
  CClipBase* found = nullptr;
  for (CClipBase* clip : m_arrClips)
    if (clip->m_tmStart <= probe && probe.m_nTime <= EndOf(clip)) {
      found = clip;
      break;
    }
  if (!found || found == grabbed) {
    copy->m_tmStart = copy->m_tmStart + delta;
  } else if (delta.m_nTime != 0) {
    // Over another clip the copy snaps to one of its ends: for a clip from 1000 to 5000 the middle
    // is 3000, so a probe at 2500 gives start 1000 and one at 3500 gives 5000.
    std::int64_t mid = found->m_tmStart.m_nTime + PlayLength(found) / 2;
    copy->m_tmStart = probe.m_nTime <= mid ? found->m_tmStart.m_nTime : static_cast<std::int32_t>(EndOf(found));
  }
  if (copy->m_tmStart.m_nTime <= 0) copy->m_tmStart = 0;
  return 1;
}

int CClipBgmManager::TrimEnd(CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!copy) return 0;
  const CTimeMedia old = copy->m_tmOut;
  copy->m_tmOut = copy->m_tmOut + delta;
  // The out-point never passes the end of the music file when its length is known.
  bool pastEnd = copy->m_tmLength.m_nTime > 0 && copy->m_tmOut > copy->m_tmLength;
  if (PlayLength(copy) < MusicMinimum() || pastEnd) {
    copy->m_tmOut = old;
    return 0;
  }
  return 1;
}

int CClipBgmManager::TrimStart(CClipBase* copy, CTimeMedia, CTimeMedia delta) {
  if (!copy) return 0;
  const CTimeMedia oldStart = copy->m_tmStart, oldIn = copy->m_tmIn;
  copy->m_tmStart = copy->m_tmStart + delta;
  // Start and in-point move together, which keeps the end in place: start 2000, in 500, out 4500
  // ends at 6000, and so does start 3000, in 1500 after a delta of 1000.
  copy->m_tmIn = copy->m_tmIn + delta;
  if (copy->m_tmStart.m_nTime < 0 || copy->m_tmIn.m_nTime < 0 || PlayLength(copy) < MusicMinimum()) {
    copy->m_tmStart = oldStart;
    copy->m_tmIn = oldIn;
    return 0;
  }
  return 1;
}

int CClipBgmManager::DropClip(CClipBase* grabbed, CClipBase* copy) {
  // Checked before anything moves, so a refused drop changes nothing.
  if (!grabbed || !IsMusic(copy)) return 0;
  grabbed->m_tmStart = copy->m_tmStart;
  // A clip with the same start moves 1 later, so that the sort puts the grabbed clip before it.
  for (CClipBase* other : m_arrClips)
    if (other != grabbed && other->m_tmStart == grabbed->m_tmStart) other->m_tmStart = other->m_tmStart + 1;
  SortByStart(grabbed);
  return 1;
}

CClipBase* CClipBgmManager::PasteClip(const CClipBase* clip, CTimeMedia time) {
  if (!IsMusic(clip)) return nullptr;
  CClipBase* copy = clip->Clone(true, false);
  if (!copy) return nullptr;
  copy->m_tmStart = time;
  m_arrClips.push_back(copy);
  // The sort may push the copy later than the time asked for.
  SortByStart(copy);
  return copy;
}

int CClipBgmManager::SortByStart(const CClipBase* clip) {
  if (!IsMusic(clip)) return 0;
  StableSortByStart(m_arrClips);
  for (std::size_t i = 1; i < m_arrClips.size(); ++i) {
    const CClipBase* prev = m_arrClips[i - 1];
    CClipBase* cur = m_arrClips[i];
    bool inside = prev->m_tmStart <= cur->m_tmStart && cur->m_tmStart.m_nTime <= EndOf(prev);
    // The second test catches a clip overtaken by a predecessor that was itself just pushed: with
    // spans 0-4000 and 1000-2000 and a third start of 1500, the second moves to 4000-5000 and the
    // third to 5000. Gaps stay.
    if (inside || prev->m_tmStart >= cur->m_tmStart) cur->m_tmStart = static_cast<std::int32_t>(EndOf(prev));
  }
  return 1;
}

int CClipBgmManager::RemoveClip(CClipBase* clip) {
  if (!IsMusic(clip)) return 0;
  int index = IndexOfClip(m_arrClips, clip);
  if (index < 0) return 0;
  m_arrClips.erase(m_arrClips.begin() + index);
  delete clip;
  return 1;
}
