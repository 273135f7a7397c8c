// The edits of the open project, one set for every window that changes it:
// the storyboard, the detailed timeline, the main window, and the property
// dialogs and pick-list drops to come. Each edit marks the project changed
// when it changes it, re-lays what it touched and clears the views' clip
// pointers (selection, clipboard, Ctrl pick) that would outlive a deleted
// clip. Telling the main window stays with the calling window: it reads the
// time to report from the clip the edit returns or kept.
#pragma once
#include "clips/general_manager.h"

class ClipEdits {
 public:
  explicit ClipEdits(CClipGeneralManager& clips) : clips_(clips) {}

  // A copy of a clip (a list item, the clipboard) on a track at a time. The
  // project counts as changed even when the track refuses it. The copy on
  // the track (for a title or transition, the one it was copied into), or
  // null.
  CClipBase* InsertCopy(int track, const CClipBase* clip, CTimeMedia time);

  // A drag on the timeline works on a copy of the grabbed clip. A step moves
  // or trims the copy within the track's limits (1 when it changed; the
  // project is left alone); the release commits the copy's place or length
  // to the clip and marks the project changed.
  enum class Drag { kMove, kTrimStart, kTrimEnd };
  int DragStep(Drag drag, CClipBase* grabbed, CClipBase* dragCopy, int track, CTimeMedia cursor, CTimeMedia delta);
  int CommitDrag(Drag drag, int track, CClipBase* clip, CClipBase* dragCopy);

  // Deletes one clip from its track (a main clip takes its transition with
  // it) and clears the views' pointers to what went. 1 when it was deleted.
  int DeleteOne(CClipBase* clip);
  // Deletes every transition and re-lays the main track; true when one was
  // attached to a main clip (the project changed).
  bool DeleteTransitions();
  // Deletes every clip of a list kind (the main clips' kind takes the
  // transitions too; 0: the whole project); true when something went.
  bool DeleteAll(int listKind = 0);

  // A clip's properties were changed in place (its dialog was confirmed):
  // the project is marked changed and the clip's track re-laid.
  void ApplyPropertyChange(CClipBase* clip);
  // A property dialog's confirmation: the edited clone (of the clip's type)
  // is copied back into the clip, which keeps its thumbnail, its transition
  // link and the look the views gave it; then as above. 0 when the clip is
  // missing, of another type or cannot be copied into.
  int ApplyPropertyChange(CClipBase* clip, const CClipBase& edited);

  // Clears the views' pointers to a clip and, for a main clip, to its
  // transition.
  void ForgetReferences(const CClipBase* clip);
  // Clears the views' pointers to clips of a list kind (0: all of them).
  void ForgetReferencesOfKind(int listKind);
  // The transition that goes with a clip when it is deleted: a main clip's
  // attached one; none for a transition or another clip.
  static CClipBase* TransitionOf(const CClipBase* clip);

  // A loaded project replaces the open one: every pointer cleared, nothing
  // to save yet.
  void ReplaceProject(ProjectClipArrays& loaded);

 private:
  CClipGeneralManager& clips_;
};
