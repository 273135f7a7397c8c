// The main track: movies, photos and titles laid end to end from time 0, and
// the transitions that overlap the joins between them. An opening title is
// always first and an ending title always last.
#pragma once
#include "clips/clip_array.h"

class CClipPremierManager {
 public:
  CClipPremierManager() = default;
  ~CClipPremierManager();
  CClipPremierManager(const CClipPremierManager&) = delete;
  CClipPremierManager& operator=(const CClipPremierManager&) = delete;

  CClipBase* FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const;

  // Drag steps: they change only the drag copy and undo their change when
  // they refuse (result 0).
  int MoveToTime(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimEnd(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimStart(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);

  // Commits of a drag; both re-lay the track.
  int MoveClipToPosition(CClipBase* clip, CClipBase* dragCopy);
  int CommitTrimStart(CClipBase* clip, CClipBase* dragCopy);

  int RelayoutMainTrack();

  CClipBase* PasteClip(const CClipBase* clip, CTimeMedia time);
  CClipBase* InsertTitleAt(const CClipBase* title, CTimeMedia time);
  CClipBase* InsertMediaClipAt(const CClipBase* clip, CTimeMedia time);

  int RemoveMainClip(CClipBase* clip);
  int RemoveTransition(CClipBase* transition);
  // Deletes every clip of both arrays (links cleared first).
  void DeleteAll();

  std::int32_t GetEndTime(int listKind) const;
  CClipBase* GetAt(int index, int listKind) const;
  void GetNeighbours(const CClipBase* clip, CClipBase** previous, CClipBase** next) const;

  // Array 0: main clips; array 1: transitions.
  CClipCtrlPtrArray m_arrClips[2];

 private:
  CClipCtrlPtrArray& Mains() { return m_arrClips[0]; }
  const CClipCtrlPtrArray& Mains() const { return m_arrClips[0]; }
  CClipCtrlPtrArray& Transitions() { return m_arrClips[1]; }
  // Play length of the transition attached to a main clip, 0 without one.
  static std::int64_t TransitionLength(const CClipBase* mainClip);
  // Play length of the transition attached to main clip index, 0 outside.
  std::int64_t TransitionLengthAt(int index) const;
  void DeleteTransitionOf(CClipBase* mainClip);
};
