// The overlay track: image decorations (array 0) and captions (array 1), each
// array sorted by start; overlays may overlap one another.
#pragma once
#include "clips/clip_array.h"

// Owns the clips in both arrays and deletes them in its destructor. A pointer it hands out is
// valid only until that clip is deleted.
class CClipEffectManager {
 public:
  CClipEffectManager() = default;
  ~CClipEffectManager();
  // Copying is disabled because two managers would hold, and later delete, the same clips.
  CClipEffectManager(const CClipEffectManager&) = delete;
  CClipEffectManager& operator=(const CClipEffectManager&) = delete;

  CClipBase* FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const;
  int CountClipsAt(int listKind, CTimeMedia time) const;
  // Matches are appended to out, which is not emptied first.
  void CollectClipsAt(int listKind, CClipCtrlPtrArray& out, CTimeMedia time) const;

  int MoveBy(CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimEnd(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimStart(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);

  CClipBase* PasteClip(const CClipBase* clip, CTimeMedia time);
  int SortByStart(const CClipBase* clip);
  int RemoveClip(CClipBase* clip);
  std::int32_t GetEndTime(int listKind) const;
  int DeleteAll(int listKind);

  CClipCtrlPtrArray m_arrClips[2];

 private:
  // Type and list codes differ, so they need separate lookups: an image is type 4 but list 3, and
  // list 4 means captions.
  CClipCtrlPtrArray* ArrayOfType(int clipType);
  const CClipCtrlPtrArray* ArrayOfList(int listKind) const;
};
