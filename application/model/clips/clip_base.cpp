/*
 * Gives clips their default accessors, hit testing, copying, the record of substituted media and
 * the placing of their timeline bar. A clip's end is worked out as start plus out-point minus
 * in-point. CloneViaCopy runs through the virtual CreateNew and CopyTo, so a class that clones
 * this way supplies both. RememberSubstitutedMedia has to run before the fields are overwritten,
 * since RestoreSubstitutedMedia puts back what it recorded.
 */
#include "clips/clip_base.h"

namespace {
// Indexed by clip type; the first three types share a row, and the rows from 25 to 121 are 24
// apart, one pixel more than a bar's height.
constexpr std::int32_t kRowTop[CLIP_TYPE_COUNT] = {25, 25, 25, 49, 73, 97, 121, 0};
constexpr std::int32_t kBarHeight = 23;
}  // namespace

CClipBase::CClipBase() { InitCodes(DEFAULT_CLIP_NAME, CLIP_TYPE_NONE, CLIP_TRACK_NONE, CLIP_LIST_NONE); }

CClipBase::~CClipBase() = default;

void CClipBase::InitCodes(const char* defaultName, ClipType type, ClipTrack track, ClipList list) {
  m_strName = defaultName;
  m_strName2 = defaultName;
  m_nClipType = type;
  m_nClipTrack = track;
  m_nClipList = list;
}

ClipBitmapPtr CClipBase::CopyBitmap(const ClipBitmap* bitmap) const {
  if (!bitmap) return nullptr;
  return std::make_unique<ClipBitmap>(*bitmap);
}

int CClipBase::HitTest(CTimeMedia time) const {
  std::int64_t t = time.m_nTime, start = m_tmStart.m_nTime;
  std::int64_t end = start + (std::int64_t{m_tmOut.m_nTime} - m_tmIn.m_nTime);
  std::int64_t margin = CLIP_EDGE_MARGIN.m_nTime;
  // The start handle is tested first and wins where the two margins overlap. With a margin of 100,
  // a clip from 1000 to 5000 answers 1 up to 1100, 2 from 4900 and 0 between.
  if (start <= t && t <= start + margin) return 1;
  if (end - margin <= t && t <= end) return 2;
  if (start <= t && t <= end) return 0;
  return -1;
}

int CClipBase::ShowProperty(int) { return 0; }
CClipBase* CClipBase::CreateNew() const { return nullptr; }
// The base class makes no copies, so callers have to expect null from a class that doesn't
// override this.
CClipBase* CClipBase::Clone(bool, bool) const { return nullptr; }
CClipBase* CClipBase::CopyTo(CClipBase*, bool, bool) const { return nullptr; }

void CClipBase::SetFileTitle(const std::string&) {}
const std::string& CClipBase::GetFileTitle() const { return m_strName; }
void CClipBase::SetExtraValue(std::int32_t) {}
std::int32_t CClipBase::GetExtraValue() const { return 0; }
void CClipBase::SetThumbnail(ClipBitmapPtr) {}
const ClipBitmap* CClipBase::GetThumbnail() const { return nullptr; }
void CClipBase::SetLinkedClip(CClipBase*) {}
CClipBase* CClipBase::GetLinkedClip() const { return nullptr; }
int CClipBase::IsTransitionFree() const { return 0; }
void CClipBase::SetVolume(std::int32_t) {}
std::int32_t CClipBase::GetVolume() const { return 100; }
void CClipBase::SetText(int, const std::string&) {}
const std::string& CClipBase::GetText(int) const { return m_strName; }
void CClipBase::SetFontName(const std::string&) {}
const std::string& CClipBase::GetFontName() const { return m_strName; }
void CClipBase::SetFontSize(std::int32_t) {}
std::int32_t CClipBase::GetFontSize() const { return 0; }
void CClipBase::SetFontColor(ClipColor) {}
ClipColor CClipBase::GetFontColor() const { return 0; }
void CClipBase::SetShadowColor(ClipColor) {}
ClipColor CClipBase::GetShadowColor() const { return 0xFFFFFF; }
void CClipBase::SetFillColor(ClipColor) {}
ClipColor CClipBase::GetFillColor() const { return 0xFFFFFF; }
void CClipBase::SetPositionRect(const ClipRect&) {}
ClipRect CClipBase::GetPositionRect() const { return {}; }
void CClipBase::SetHorzAlign(std::int32_t) {}
std::int32_t CClipBase::GetHorzAlign() const { return 1; }
void CClipBase::SetVertAlign(std::int32_t) {}
std::int32_t CClipBase::GetVertAlign() const { return 1; }
void CClipBase::SetTextStyle(std::int32_t) {}
std::int32_t CClipBase::GetTextStyle() const { return 0; }
void CClipBase::SetBold(bool) {}
std::int32_t CClipBase::IsBold() const { return 0; }
void CClipBase::SetItalic(bool) {}
std::int32_t CClipBase::IsItalic() const { return 0; }
void CClipBase::SetUnderline(bool) {}
std::int32_t CClipBase::IsUnderline() const { return 0; }
void CClipBase::SetBalloonTail(std::int32_t) {}
std::int32_t CClipBase::GetBalloonTail() const { return 0; }
void CClipBase::SetOriginalPath(const std::string&) {}
const std::string& CClipBase::GetOriginalPath() const { return m_strPath; }

void CClipBase::CopyBaseFieldsTo(CClipBase* target) const {
  target->m_strPath = m_strPath;
  target->m_strName = m_strName;
  target->m_strName2 = m_strName2;
  target->m_nClipType = m_nClipType;
  target->m_nClipTrack = m_nClipTrack;
  target->m_nClipList = m_nClipList;
  target->m_nClipState = CLIP_STATE_NORMAL;
  target->m_tmLength = m_tmLength;
  target->m_tmIn = m_tmIn;
  target->m_tmOut = m_tmOut;
  target->m_tmStart = m_tmStart;
  target->m_nSubKind = m_nSubKind;
  target->m_nEffectIndex = m_nEffectIndex;
  target->m_nOpacity = m_nOpacity;
  target->m_nEffectParam = m_nEffectParam;
  target->m_llEffectId = m_llEffectId;
  // The record is copied deeply, so source and copy can each be restored without touching the
  // other.
  target->m_pSubstituted = m_pSubstituted ? std::make_unique<SubstitutedMedia>(*m_pSubstituted) : nullptr;
}

void CClipBase::RestoreSubstitutedMedia() {
  if (!m_pSubstituted) return;
  // Moving the record out leaves the clip without one, so a second call does nothing and a later
  // RememberSubstitutedMedia records afresh.
  std::unique_ptr<SubstitutedMedia> saved = std::move(m_pSubstituted);
  m_nClipType = saved->clipType;
  m_strPath = saved->path;
  m_strName = saved->name;
  m_strName2 = saved->name2;
  SetFileTitle(saved->fileTitle);
}

void CClipBase::RememberSubstitutedMedia() {
  // An existing record stays: at a second substitution the fields hold the first substitute's
  // values, and recording those would lose the real media.
  if (!m_pSubstituted)
    m_pSubstituted.reset(new SubstitutedMedia{m_nClipType, m_strPath, m_strName, m_strName2, GetFileTitle()});
}

CClipBase* CClipBase::CloneViaCopy(bool copyBitmap, bool copyLink) const {
  // The virtual CreateNew picks the concrete class; a null from it ends the clone before CopyTo is
  // given a target.
  CClipBase* copy = CreateNew();
  if (!copy) return nullptr;
  CopyTo(copy, copyBitmap, copyLink);
  return copy;
}

TimelineRect GetTimelineRect(const CClipBase& clip, int zoom, int scroll) {
  std::int64_t start = clip.m_tmStart.m_nTime;
  std::int64_t end = start + (std::int64_t{clip.m_tmOut.m_nTime} - clip.m_tmIn.m_nTime);
  int type = clip.m_nClipType;
  // A type outside the table gets top 0 instead of an out-of-range read.
  std::int32_t top = (type >= 0 && type < CLIP_TYPE_COUNT) ? kRowTop[type] : 0;
  // Milliseconds times pixels per second over 1000 gives pixels: with zoom 50 and scroll 20, a
  // clip from 2000 to 5000 spans 80 to 230. The 64-bit times keep the product from overflowing 32
  // bits.
  return TimelineRect{static_cast<std::int32_t>(start * zoom / 1000 - scroll), top,
                      static_cast<std::int32_t>(end * zoom / 1000 - scroll), top + kBarHeight};
}
