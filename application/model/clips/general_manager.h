// The process-wide holder of the open project's clips: the three track
// managers, the modified flag and the clip pointers of the timeline views.
// Every edit of the timeline goes through it with a track code; the windows
// edit through ClipEdits (clips/clip_edits.h), which builds on it.
#pragma once
#include <array>

#include "clips/bgm_manager.h"
#include "clips/effect_manager.h"
#include "clips/premier_manager.h"
#include "clips/singleton.h"

// The five arrays of a project in file order: main clips, transitions, image
// overlays, text overlays, music.
inline constexpr int PROJECT_SECTION_COUNT = 5;
using ProjectClipArrays = std::array<CClipCtrlPtrArray, PROJECT_SECTION_COUNT>;

class CClipGeneralManager : public CSingleton<CClipGeneralManager> {
 public:
  CClipGeneralManager() = default;
  ~CClipGeneralManager();

  CClipBase* FindClipAt(int track, int listKind, const CClipBase* skip, CTimeMedia time) const;
  int CountClipsAt(int track, int listKind, CTimeMedia time) const;
  void GetClipAt(int track, int listKind, CClipCtrlPtrArray& out, CTimeMedia time) const;
  int SetStartToMainClip(int mainIndex, CClipBase* clip) const;

  int MoveBy(CClipBase* grabbed, CClipBase* dragCopy, int track, CTimeMedia cursor, CTimeMedia delta);
  int TrimEndBy(CClipBase* grabbed, CClipBase* dragCopy, int track, CTimeMedia cursor, CTimeMedia delta);
  int TrimStartBy(CClipBase* grabbed, CClipBase* dragCopy, int track, CTimeMedia cursor, CTimeMedia delta);

  int CommitMove(int track, CClipBase* clip, CClipBase* dragCopy);
  int CommitTrimEnd(int track, CClipBase* clip, CClipBase* dragCopy);
  int CommitTrimStart(int track, CClipBase* clip, CClipBase* dragCopy);
  CClipBase* PasteClip(int track, const CClipBase* clip, CTimeMedia time);
  int DeleteClip(int track, CClipBase* clip);
  int RelayoutTrack(int track, const CClipBase* clip);

  std::int32_t GetTrackEndTime(int track, int listKind) const;
  int GetCount(int track, int listKind) const;
  CClipBase* GetAt(int track, int listKind, int index) const;
  int AddClip(CClipBase* clip);

  // Empties the model before another project: clears the view pointers,
  // deletes every clip (transitions unlinked first) and re-lays the empty
  // main track. The modified flag is left to the caller.
  void ClearProject();
  // Replaces the open project by loaded clips, taking them out of the arrays
  // (which are left empty); the main track is re-laid only by later edits.
  void AdoptProject(ProjectClipArrays& clips);
  // The five arrays in file order, for savers and the engine client.
  const CClipCtrlPtrArray& SectionArray(int section) const;

  // The project has changes that are not saved.
  bool IsModified() const { return m_bModified != 0; }
  void SetModified(bool modified) { m_bModified = modified ? 1 : 0; }

  // The views' clip pointers: the selected clip, the clip copied for
  // pasting and the clip picked with Ctrl held. The manager does not own
  // them; whoever deletes a clip clears them first (ClipEdits does).
  CClipBase* SelectedClip() const { return m_pSelectedClip; }
  void SetSelectedClip(CClipBase* clip) { m_pSelectedClip = clip; }
  CClipBase* CopiedClip() const { return m_pCopiedClip; }
  void SetCopiedClip(CClipBase* clip) { m_pCopiedClip = clip; }
  CClipBase* PickedClip() const { return m_pPickedClip; }
  void SetPickedClip(CClipBase* clip) { m_pPickedClip = clip; }
  // Clears each of the three pointers for which the test holds.
  template <class Test>
  void ForgetClipsWhere(Test test) {
    for (CClipBase** ref : {&m_pSelectedClip, &m_pCopiedClip, &m_pPickedClip})
      if (*ref && test(*ref)) *ref = nullptr;
  }

  CClipPremierManager m_Premier;
  CClipEffectManager m_Effect;
  CClipBgmManager m_Bgm;

 private:
  int m_bModified = 0;
  CClipBase* m_pSelectedClip = nullptr;
  CClipBase* m_pCopiedClip = nullptr;
  CClipBase* m_pPickedClip = nullptr;
};
