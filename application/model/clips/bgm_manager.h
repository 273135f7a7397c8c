// The audio track: background-music clips sorted by start and chained so
// that none starts before the previous one ends.
#pragma once
#include "clips/clip_array.h"

class CClipBgmManager {
 public:
  CClipBgmManager() = default;
  ~CClipBgmManager();
  CClipBgmManager(const CClipBgmManager&) = delete;
  CClipBgmManager& operator=(const CClipBgmManager&) = delete;

  CClipBase* FindClipAt(int listKind, const CClipBase* skip, CTimeMedia time) const;
  int MoveBy(CClipBase* grabbed, CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimEnd(CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int TrimStart(CClipBase* dragCopy, CTimeMedia cursor, CTimeMedia delta);
  int DropClip(CClipBase* grabbed, CClipBase* dragCopy);
  CClipBase* PasteClip(const CClipBase* clip, CTimeMedia time);
  int SortByStart(const CClipBase* clip);
  int RemoveClip(CClipBase* clip);
  void DeleteAll() { DeleteClips(m_arrClips); }

  CClipCtrlPtrArray m_arrClips;
};
