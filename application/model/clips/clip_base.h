// The root of the clip family: every item that can stand on the timeline.
// Fields are public because the managers, the project file and the engine
// client read and write them directly; class-specific values go through the
// virtual accessors, whose base forms ignore writes and answer defaults.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "clips/clip_bitmap.h"
#include "clips/clip_codes.h"
#include "clips/time_media.h"

inline constexpr const char* DEFAULT_CLIP_NAME = "Zentaril BaseClip";

class CClipBase {
 public:
  CClipBase();
  virtual ~CClipBase();
  CClipBase(const CClipBase&) = delete;
  CClipBase& operator=(const CClipBase&) = delete;

  // A deep copy of a picture; none gives none.
  virtual ClipBitmapPtr CopyBitmap(const ClipBitmap* bitmap) const;
  // 1 start handle, 2 end handle, 0 body, -1 outside.
  virtual int HitTest(CTimeMedia time) const;

  virtual int ShowProperty(int openedFromTimeline);
  virtual CClipBase* CreateNew() const;
  virtual CClipBase* Clone(bool copyBitmap, bool copyLink) const;
  virtual CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  virtual void SetFileTitle(const std::string& value);
  virtual const std::string& GetFileTitle() const;
  virtual void SetExtraValue(std::int32_t value);
  virtual std::int32_t GetExtraValue() const;
  // Takes ownership; the bitmap held before is deleted.
  virtual void SetThumbnail(ClipBitmapPtr bitmap);
  virtual const ClipBitmap* GetThumbnail() const;
  virtual void SetLinkedClip(CClipBase* clip);
  virtual CClipBase* GetLinkedClip() const;
  virtual int IsTransitionFree() const;
  virtual void SetVolume(std::int32_t value);
  virtual std::int32_t GetVolume() const;
  virtual void SetText(int line, const std::string& value);
  virtual const std::string& GetText(int line) const;
  virtual void SetFontName(const std::string& value);
  virtual const std::string& GetFontName() const;
  virtual void SetFontSize(std::int32_t value);
  virtual std::int32_t GetFontSize() const;
  virtual void SetFontColor(ClipColor value);
  virtual ClipColor GetFontColor() const;
  virtual void SetShadowColor(ClipColor value);
  virtual ClipColor GetShadowColor() const;
  virtual void SetFillColor(ClipColor value);
  virtual ClipColor GetFillColor() const;
  virtual void SetPositionRect(const ClipRect& rect);
  virtual ClipRect GetPositionRect() const;
  virtual void SetHorzAlign(std::int32_t value);
  virtual std::int32_t GetHorzAlign() const;
  virtual void SetVertAlign(std::int32_t value);
  virtual std::int32_t GetVertAlign() const;
  virtual void SetTextStyle(std::int32_t value);
  virtual std::int32_t GetTextStyle() const;
  virtual void SetBold(bool on);
  virtual std::int32_t IsBold() const;
  virtual void SetItalic(bool on);
  virtual std::int32_t IsItalic() const;
  virtual void SetUnderline(bool on);
  virtual std::int32_t IsUnderline() const;
  virtual void SetBalloonTail(std::int32_t value);
  virtual std::int32_t GetBalloonTail() const;
  virtual void SetOriginalPath(const std::string& value);
  virtual const std::string& GetOriginalPath() const;

  CTimeMedia GetPlayLength() const { return m_tmOut - m_tmIn; }
  CTimeMedia GetEndTime() const { return m_tmStart + (m_tmOut - m_tmIn); }

  std::string m_strPath;
  std::string m_strName;
  std::string m_strName2;
  std::int32_t m_nClipType = CLIP_TYPE_NONE;
  std::int32_t m_nClipTrack = CLIP_TRACK_NONE;
  std::int32_t m_nClipList = CLIP_LIST_NONE;
  std::int32_t m_nClipState = CLIP_STATE_NORMAL;
  CTimeMedia m_tmLength;
  CTimeMedia m_tmIn;
  CTimeMedia m_tmOut;
  CTimeMedia m_tmStart;
  std::int32_t m_nSubKind = SUBKIND_NONE;
  std::int32_t m_nEffectIndex = 0;
  std::int32_t m_nOpacity = 0;
  std::int32_t m_nEffectParam = 0;
  std::int64_t m_llEffectId = 0;

  // What a clip showed before the project loader put a substitute picture in
  // place of media that was missing or unusable during this run. Saves write
  // these values, so the substitute never outlives the run.
  struct SubstitutedMedia {
    std::int32_t clipType;
    std::string path, name, name2, fileTitle;
  };
  std::unique_ptr<SubstitutedMedia> m_pSubstituted;
  // Records the current values once, before a substitute replaces them.
  void RememberSubstitutedMedia();
  // Puts the remembered values back and forgets them.
  void RestoreSubstitutedMedia();

 protected:
  // Sets name, second name and the three codes of a new clip.
  void InitCodes(const char* defaultName, ClipType type, ClipTrack track, ClipList list);
  // Step 1 of every copy: the fields every clip has; the state starts normal.
  void CopyBaseFieldsTo(CClipBase* target) const;
  // Clone through CreateNew and CopyTo.
  CClipBase* CloneViaCopy(bool copyBitmap, bool copyLink) const;
};

// The bar of a clip on the detailed timeline, in view pixels.
struct TimelineRect {
  std::int32_t left, top, right, bottom;
};
TimelineRect GetTimelineRect(const CClipBase& clip, int zoomPixelsPerSecond, int scrollPixels);
