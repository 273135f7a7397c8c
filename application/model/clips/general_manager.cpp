/*
 * Dispatches timeline operations by track code to the main, overlay or audio manager; an unknown
 * track yields 0 or null. A drag has two phases: MoveBy, TrimStartBy and TrimEndBy are called with
 * a drag copy, then the matching commit carries the copy's times over to the clip on the track and
 * restores the track's order. AddClip and RelayoutTrack leave the modified flag alone. Counting,
 * indexed access and adding share one lookup from track and list kind to the array concerned.
 */
#include "clips/general_manager.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

CClipGeneralManager::~CClipGeneralManager() {
  m_Bgm.DeleteAll();
  m_Effect.DeleteAll(CLIP_LIST_IMAGE);
  m_Effect.DeleteAll(CLIP_LIST_TEXT);
  m_Premier.DeleteAll();
}

CClipBase* CClipGeneralManager::FindClipAt(int track, int listKind, const CClipBase* skip, CTimeMedia time) const {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.FindClipAt(listKind, skip, time);
    case CLIP_TRACK_OVERLAY: return m_Effect.FindClipAt(listKind, skip, time);
    case CLIP_TRACK_AUDIO: return m_Bgm.FindClipAt(listKind, skip, time);
    default: return nullptr;
  }
}

// Only overlay clips are counted. The main and audio tracks answer -1, which differs from the 0 of
// an unknown track, so a caller must check the sign before using the result as a count.
int CClipGeneralManager::CountClipsAt(int track, int listKind, CTimeMedia time) const {
  if (track == CLIP_TRACK_OVERLAY) return m_Effect.CountClipsAt(listKind, time);
  if (track == CLIP_TRACK_MAIN || track == CLIP_TRACK_AUDIO) return -1;
  return 0;
}

// For other tracks the output array stays as it came in, so entries from an earlier call remain
// unless the caller clears them.
void CClipGeneralManager::GetClipAt(int track, int listKind, CClipCtrlPtrArray& out, CTimeMedia time) const {
  if (track == CLIP_TRACK_OVERLAY) m_Effect.CollectClipsAt(listKind, out, time);
}

int CClipGeneralManager::SetStartToMainClip(int mainIndex, CClipBase* clip) const {
  const CClipCtrlPtrArray& mains = m_Premier.m_arrClips[0];
  if (!clip || clip->m_nClipType == CLIP_TYPE_TRANS || mainIndex < 0 || mains.empty()) return 0;
  // An index past the end falls back to the last clip: with 3 main clips, 7 becomes min(7, 2) = 2.
  // The empty test above is needed because size() - 1 is unsigned and would wrap to a huge value.
  std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(mainIndex), mains.size() - 1);
  clip->m_tmStart = mains[index]->m_tmStart;
  return 1;
}

int CClipGeneralManager::MoveBy(CClipBase* grabbed, CClipBase* copy, int track, CTimeMedia cursor, CTimeMedia delta) {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.MoveToTime(grabbed, copy, cursor, delta);
    case CLIP_TRACK_OVERLAY: return m_Effect.MoveBy(copy, cursor, delta);
    case CLIP_TRACK_AUDIO: return m_Bgm.MoveBy(grabbed, copy, cursor, delta);
    default: return 0;
  }
}

int CClipGeneralManager::TrimEndBy(CClipBase* grabbed, CClipBase* copy, int track, CTimeMedia cursor,
                                   CTimeMedia delta) {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.TrimEnd(grabbed, copy, cursor, delta);
    case CLIP_TRACK_OVERLAY: return m_Effect.TrimEnd(grabbed, copy, cursor, delta);
    case CLIP_TRACK_AUDIO: return m_Bgm.TrimEnd(copy, cursor, delta);
    default: return 0;
  }
}

int CClipGeneralManager::TrimStartBy(CClipBase* grabbed, CClipBase* copy, int track, CTimeMedia cursor,
                                     CTimeMedia delta) {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.TrimStart(grabbed, copy, cursor, delta);
    case CLIP_TRACK_OVERLAY: return m_Effect.TrimStart(grabbed, copy, cursor, delta);
    case CLIP_TRACK_AUDIO: return m_Bgm.TrimStart(copy, cursor, delta);
    default: return 0;
  }
}

// Commits, paste and delete mark the project first, even when refused.
int CClipGeneralManager::CommitMove(int track, CClipBase* clip, CClipBase* copy) {
  m_bModified = 1;
  if (!clip || !copy) return 0;
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.MoveClipToPosition(clip, copy);
    case CLIP_TRACK_OVERLAY:
      // Only the start changes, so the play length is kept; the sort then puts the clip where its
      // new start belongs.
      clip->m_tmStart = copy->m_tmStart;
      m_Effect.SortByStart(clip);
      return 1;
    case CLIP_TRACK_AUDIO: return m_Bgm.DropClip(clip, copy);
    default: return 0;
  }
}

int CClipGeneralManager::CommitTrimEnd(int track, CClipBase* clip, CClipBase* copy) {
  m_bModified = 1;
  if (!clip || !copy) return 0;
  switch (track) {
    case CLIP_TRACK_AUDIO:
      clip->m_tmOut = copy->m_tmOut;
      m_Bgm.SortByStart(clip);
      return 1;
    case CLIP_TRACK_OVERLAY:
      // The start is untouched, so the list's start order still holds and no sort is needed.
      clip->m_tmOut = copy->m_tmOut;
      return 1;
    case CLIP_TRACK_MAIN:
      // Transitions have no end trim; the drag step TrimEnd refuses them as well.
      if (copy->m_nClipType == CLIP_TYPE_TRANS) return 0;
      clip->m_tmOut = copy->m_tmOut;
      // Main clips follow one another without gaps, so a new length shifts the clips behind this
      // one.
      m_Premier.RelayoutMainTrack();
      return 1;
    default: return 0;
  }
}

int CClipGeneralManager::CommitTrimStart(int track, CClipBase* clip, CClipBase* copy) {
  m_bModified = 1;
  if (!clip || !copy) return 0;
  switch (track) {
    case CLIP_TRACK_AUDIO:
      // Start and in-point must be taken over together: moving 500 off the front adds 500 to both,
      // which leaves the clip's end on the timeline where it was.
      clip->m_tmStart = copy->m_tmStart;
      clip->m_tmIn = copy->m_tmIn;
      m_Bgm.SortByStart(clip);
      return 1;
    case CLIP_TRACK_OVERLAY:
      // An overlay is normalised to play from 0.
      clip->m_tmStart = copy->m_tmStart;
      // The trimmed length becomes the out-point: a copy with in 500 and out 3000 plays 2500, so
      // the clip gets in 0 and out 2500.
      clip->m_tmOut = copy->GetPlayLength();
      clip->m_tmIn = 0;
      m_Effect.SortByStart(clip);
      return 1;
    case CLIP_TRACK_MAIN: return m_Premier.CommitTrimStart(clip, copy);
    default: return 0;
  }
}

CClipBase* CClipGeneralManager::PasteClip(int track, const CClipBase* clip, CTimeMedia time) {
  m_bModified = 1;
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.PasteClip(clip, time);
    case CLIP_TRACK_OVERLAY: return m_Effect.PasteClip(clip, time);
    case CLIP_TRACK_AUDIO: return m_Bgm.PasteClip(clip, time);
    default: return nullptr;
  }
}

int CClipGeneralManager::DeleteClip(int track, CClipBase* clip) {
  m_bModified = 1;
  if (!clip) return 0;
  switch (track) {
    case CLIP_TRACK_AUDIO: return m_Bgm.RemoveClip(clip);
    case CLIP_TRACK_OVERLAY: return m_Effect.RemoveClip(clip);
    case CLIP_TRACK_MAIN: {
      // Either call deletes the clip, so the caller's pointer is dead after a result of 1. The
      // type has to be read first because a transition and a main clip live in different arrays.
      // The relayout then closes the gap, or takes back the overlap of the lost transition.
      int removed = clip->m_nClipType == CLIP_TYPE_TRANS ? m_Premier.RemoveTransition(clip) : m_Premier.RemoveMainClip(clip);
      m_Premier.RelayoutMainTrack();
      return removed;
    }
    default: return 0;
  }
}

// The clip matters only for the overlay and audio sorts; the main track is always laid out as a
// whole.
int CClipGeneralManager::RelayoutTrack(int track, const CClipBase* clip) {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.RelayoutMainTrack();
    case CLIP_TRACK_OVERLAY: return m_Effect.SortByStart(clip);
    case CLIP_TRACK_AUDIO: return m_Bgm.SortByStart(clip);
    default: return 0;
  }
}

std::int32_t CClipGeneralManager::GetTrackEndTime(int track, int listKind) const {
  switch (track) {
    case CLIP_TRACK_MAIN: return m_Premier.GetEndTime(listKind);
    case CLIP_TRACK_OVERLAY: return m_Effect.GetEndTime(listKind);
    case CLIP_TRACK_AUDIO:
      if (listKind != CLIP_LIST_BGM || m_Bgm.m_arrClips.empty()) return 0;
      // This is the end of the last element, not a maximum over the list, so it depends on the
      // order of the array.
      return m_Bgm.m_arrClips.back()->GetEndTime().m_nTime;
    default: return 0;
  }
}

namespace {
// A list kind that does not belong to the track gives null, which the callers turn into a count of
// 0, a null clip or a refused add.
const CClipCtrlPtrArray* ArrayFor(const CClipGeneralManager& m, int track, int listKind) {
  if (track == CLIP_TRACK_MAIN && listKind == CLIP_LIST_MAIN) return &m.m_Premier.m_arrClips[0];
  if (track == CLIP_TRACK_MAIN && listKind == CLIP_LIST_TRANS) return &m.m_Premier.m_arrClips[1];
  if (track == CLIP_TRACK_OVERLAY && listKind == CLIP_LIST_IMAGE) return &m.m_Effect.m_arrClips[0];
  if (track == CLIP_TRACK_OVERLAY && listKind == CLIP_LIST_TEXT) return &m.m_Effect.m_arrClips[1];
  if (track == CLIP_TRACK_AUDIO && listKind == CLIP_LIST_BGM) return &m.m_Bgm.m_arrClips;
  return nullptr;
}
}  // namespace

int CClipGeneralManager::GetCount(int track, int listKind) const {
  const CClipCtrlPtrArray* array = ArrayFor(*this, track, listKind);
  return array ? static_cast<int>(array->size()) : 0;
}

CClipBase* CClipGeneralManager::GetAt(int track, int listKind, int index) const {
  const CClipCtrlPtrArray* array = ArrayFor(*this, track, listKind);
  if (!array || index < 0 || index >= static_cast<int>(array->size())) return nullptr;
  return (*array)[index];
}

int CClipGeneralManager::AddClip(CClipBase* clip) {
  if (!clip) return 0;
  // The cast is legal because this method is not const, so the array behind the const pointer is
  // itself modifiable. The clip is appended without sorting or relayout; a caller that needs track
  // order has to call RelayoutTrack afterwards.
  auto* array = const_cast<CClipCtrlPtrArray*>(ArrayFor(*this, clip->m_nClipTrack, clip->m_nClipList));
  if (!array) return 0;
  array->push_back(clip);
  return 1;
}

void CClipGeneralManager::ClearProject() {
  // The view pointers go first, so that none of them still refers to a clip once the deletions
  // start.
  m_pSelectedClip = m_pCopiedClip = m_pPickedClip = nullptr;
  m_Premier.DeleteAll();
  m_Premier.RelayoutMainTrack();
  m_Effect.DeleteAll(CLIP_LIST_IMAGE);
  m_Effect.DeleteAll(CLIP_LIST_TEXT);
  m_Bgm.DeleteAll();
}

void CClipGeneralManager::AdoptProject(ProjectClipArrays& clips) {
  // The old clips must be deleted before the assignments below, which would drop their pointers
  // without freeing them.
  ClearProject();
  // The order must match the file order of ProjectClipArrays and the section numbers in
  // SectionArray; a swap here would load clips into the wrong track.
  CClipCtrlPtrArray* targets[PROJECT_SECTION_COUNT] = {&m_Premier.m_arrClips[0], &m_Premier.m_arrClips[1],
                                                       &m_Effect.m_arrClips[0], &m_Effect.m_arrClips[1],
                                                       &m_Bgm.m_arrClips};
  for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) {
    *targets[i] = std::move(clips[i]);
    // A moved-from vector is valid but its content is unspecified; clearing it guarantees that the
    // caller keeps no second set of pointers to the same clips.
    clips[i].clear();
  }
}

const CClipCtrlPtrArray& CClipGeneralManager::SectionArray(int section) const {
  // Static because a reference is returned and must outlive the call.
  static const CClipCtrlPtrArray kEmpty;
  switch (section) {
    case 0: return m_Premier.m_arrClips[0];
    case 1: return m_Premier.m_arrClips[1];
    case 2: return m_Effect.m_arrClips[0];
    case 3: return m_Effect.m_arrClips[1];
    case 4: return m_Bgm.m_arrClips;
    default: return kEmpty;
  }
}
