/*
 * Carries out edits on the open project by passing them to the general manager and its track
 * managers, then doing the follow-up work: clearing view pointers, laying out tracks again and
 * setting the changed mark. Drag steps and commits are only routed by drag kind. In deletions by
 * list kind, pointers are cleared before the clips go, because the test reads each clip's kind; a
 * single deletion compares addresses and can clear them afterwards. Property edits copy a clone
 * back into the live clip, so its address stays valid for whoever holds it.
 */
#include "clips/clip_edits.h"

namespace {

// Kind 0 matches every clip.
bool InKind(const CClipBase* clip, int listKind) { return listKind == 0 || clip->m_nClipList == listKind; }

}  // namespace

CClipBase* ClipEdits::InsertCopy(int track, const CClipBase* clip, CTimeMedia time) {
  return clips_.PasteClip(track, clip, time);
}

int ClipEdits::DragStep(Drag drag, CClipBase* grabbed, CClipBase* copy, int track, CTimeMedia cursor,
                        CTimeMedia delta) {
  switch (drag) {
    case Drag::kMove: return clips_.MoveBy(grabbed, copy, track, cursor, delta);
    case Drag::kTrimStart: return clips_.TrimStartBy(grabbed, copy, track, cursor, delta);
    case Drag::kTrimEnd: return clips_.TrimEndBy(grabbed, copy, track, cursor, delta);
  }
  return 0;
}

int ClipEdits::CommitDrag(Drag drag, int track, CClipBase* clip, CClipBase* copy) {
  switch (drag) {
    case Drag::kMove: return clips_.CommitMove(track, clip, copy);
    case Drag::kTrimStart: return clips_.CommitTrimStart(track, clip, copy);
    case Drag::kTrimEnd: return clips_.CommitTrimEnd(track, clip, copy);
  }
  return 0;
}

CClipBase* ClipEdits::TransitionOf(const CClipBase* clip) {
  // A transition's own link leads back to its main clip. Without the type test, deleting a
  // transition would also clear the pointers to a main clip that stays.
  return clip && clip->m_nClipType != CLIP_TYPE_TRANS ? clip->GetLinkedClip() : nullptr;
}

int ClipEdits::DeleteOne(CClipBase* clip) {
  if (!clip) return 0;
  // The link has to be read now, since the clip cannot be read once it is deleted.
  const CClipBase* transition = TransitionOf(clip);
  if (clips_.DeleteClip(clip->m_nClipTrack, clip) != 1) return 0;
  // Only the addresses are compared: the clips are gone.
  clips_.ForgetClipsWhere([&](const CClipBase* ref) { return ref == clip || ref == transition; });
  return 1;
}

void ClipEdits::ForgetReferences(const CClipBase* clip) {
  if (!clip) return;
  const CClipBase* transition = TransitionOf(clip);
  clips_.ForgetClipsWhere([&](const CClipBase* ref) { return ref == clip || ref == transition; });
}

void ClipEdits::ForgetReferencesOfKind(int listKind) {
  clips_.ForgetClipsWhere([listKind](const CClipBase* ref) { return InKind(ref, listKind); });
}

bool ClipEdits::DeleteTransitions() {
  if (clips_.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) == 0) return false;
  bool attached = false;
  // Attachment is recorded before the loop below removes the transitions, as afterwards no link
  // would be left to find.
  for (const CClipBase* main : clips_.m_Premier.m_arrClips[0]) attached = attached || TransitionOf(main);
  ForgetReferencesOfKind(CLIP_LIST_TRANS);
  // A transition lives attached to a main clip; removing each one with its
  // link empties the array.
  while (clips_.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS) > 0)
    if (!clips_.m_Premier.RemoveTransition(clips_.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_TRANS, 0))) break;
  if (!attached) return false;
  clips_.m_Premier.RelayoutMainTrack();
  clips_.SetModified(true);
  return true;
}

bool ClipEdits::DeleteAll(int listKind) {
  if (listKind == CLIP_LIST_TRANS) return DeleteTransitions();
  if (listKind == 0) {
    bool any = false;
    // Whether anything existed must be known before the project is cleared, as the sections can't
    // tell afterwards.
    for (int section = 0; section < PROJECT_SECTION_COUNT; ++section) any = any || !clips_.SectionArray(section).empty();
    clips_.ClearProject();
    if (any) clips_.SetModified(true);
    return any;
  }
  const int track = TrackOfList(listKind);
  // An unknown kind maps to no track and stops here, as does a kind without clips, so the project
  // is not marked changed for nothing.
  if (track == CLIP_TRACK_NONE || clips_.GetCount(track, listKind) == 0) return false;
  // The pointers are told apart by their clips' kinds: they go first.
  ForgetReferencesOfKind(listKind);
  switch (listKind) {
    case CLIP_LIST_MAIN:
      // Transitions are attached to main clips, so pointers to them must be cleared as well.
      ForgetReferencesOfKind(CLIP_LIST_TRANS);
      clips_.m_Premier.DeleteAll();
      clips_.m_Premier.RelayoutMainTrack();
      break;
    case CLIP_LIST_BGM: clips_.m_Bgm.DeleteAll(); break;
    // Only image and text kinds get here: transitions returned at the top and unknown kinds failed
    // the track test.
    default: clips_.m_Effect.DeleteAll(listKind); break;
  }
  clips_.SetModified(true);
  return true;
}

void ClipEdits::ApplyPropertyChange(CClipBase* clip) {
  if (!clip) return;
  clips_.SetModified(true);
  clips_.RelayoutTrack(clip->m_nClipTrack, clip);
}

int ClipEdits::ApplyPropertyChange(CClipBase* clip, const CClipBase& edited) {
  // The types must match because the copy sets the fields of the edited clip's type on the target.
  if (!clip || clip->m_nClipType != edited.m_nClipType) return 0;
  // A copy starts with the normal look; the clip keeps the one it has.
  const std::int32_t state = clip->m_nClipState;
  // Both flags are false, so the thumbnail and the transition link of the live clip are left
  // untouched.
  if (!edited.CopyTo(clip, false, false)) return 0;
  clip->m_nClipState = state;
  ApplyPropertyChange(clip);
  return 1;
}

void ClipEdits::ReplaceProject(ProjectClipArrays& loaded) {
  clips_.AdoptProject(loaded);
  clips_.SetModified(false);
}
