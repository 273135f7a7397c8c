/*
 * Edits an image overlay through two dependent lists, an opacity slider and time fields. The
 * chosen kind decides which effects FillEffects() lists, and the position in that list is what
 * gets stored as the effect index. Save() gathers the values into the working copy and compares
 * them with the clip; after the frame has copied them back, AfterCopyBack() takes name and id from
 * the effect library.
 */
#include "ui/dialogs/property_image.h"

#include <algorithm>

#include "clips/clip_durations.h"
#include "effects/define_effect.h"
#include "ui/dialogs/effect_choices.h"

namespace {
constexpr std::uint32_t kLowHalf = 0xFFFFu;
// Just the low 16 bits are shown: 0x00010032 gives 50, and a low half of 200 is shown as 100.
int ShownOpacity(std::int32_t word) { return std::clamp(static_cast<int>(word & kLowHalf), 0, 100); }
}  // namespace

const vs::MessageMap<CPropertyImage>& CPropertyImage::Map() {
  static const vs::MessageMap<CPropertyImage> map{{
      vs::OnControl<&CPropertyImage::OnEffectClassChange>(CBN_SELCHANGE, kKind),
  }, &CPropertyDialog::Map()};
  return map;
}

CPropertyImage::CPropertyImage(CClipBase* clip, int fromTimeline, AppContext* context)
    : CPropertyDialog(kTemplateId, clip, fromTimeline, {kSave, kClose, kCancel}, false, context) {}

void CPropertyImage::CreateControls() {
  m_kind.SubclassDlgItem(kKind, this);
  m_effect.SubclassDlgItem(kEffect, this);
  m_groups[0].SubclassDlgItem(kGroup1, this);
  m_groups[1].SubclassDlgItem(kGroup2, this);
  for (UINT i = 0; i < kLabelCount; ++i) m_labels[i].SubclassDlgItem(kLabelFirst + i, this);
  const CClipBase& clip = *m_pDataClip;
  CreateTimeField(m_duration, kDuration, kDurationAt, FALSE, clip.GetPlayLength().m_nTime);
  CreateTimeField(m_trackTime, kTrackTime, kTrackTimeAt, m_bFromTimeline ? FALSE : TRUE, TrackTime());
  CreateSlider(m_opacity, kOpacity, kOpacityRect, 0, 100, ShownOpacity(clip.m_nOpacity));
}

void CPropertyImage::FillLists() {
  const CDefineEffect* library = Context().EffectLibrary();
  // Without a library the rows are still added, with empty names, so that a row's position stays
  // equal to its kind number.
  for (int kind = 0; kind < kImageKindCount; ++kind)
    m_kind.AddString(library ? library->GetImageKindName(kind) : std::string());
  m_kind.SetCurSel(m_pDataClip->m_nSubKind);
  FillEffects(m_pDataClip->m_nSubKind);
  // An index outside the list selects nothing.
  m_effect.SetCurSel(m_pDataClip->m_nEffectIndex);
}

void CPropertyImage::FillEffects(int kind) {
  m_effect.ResetContent();
  for (const std::string& name : EffectNames(Context().EffectLibrary(), ImageKindCategory(kind)))
    m_effect.AddString(name);
}

void CPropertyImage::OnEffectClassChange() {
  FillEffects(m_kind.GetCurSel());
  // The old position belonged to the previous kind's list, so the choice starts again at the first
  // effect.
  m_effect.SetCurSel(0);
  m_effect.Invalidate(FALSE);
}

// With the word 0x00010032 and the slider at 70 (0x46) the result is 0x00010046: the high half
// survives. A low half of 200 shown as 100 is kept at 200 while the slider still reads 100.
std::int32_t CPropertyImage::OpacityToSave() const {
  const std::int32_t word = OrgClip->m_nOpacity;
  const int value = m_opacity.GetPos();
  if (value == ShownOpacity(word)) return word;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & ~kLowHalf) | static_cast<std::uint32_t>(value));
}

CPropertyDialog::SaveResult CPropertyImage::Save() {
  CClipBase& edited = *m_pDataClip;
  const int kind = m_kind.GetCurSel(), effect = m_effect.GetCurSel();
  if (kind < 0) {
    Refuse("image_kind_missing");
    return SaveResult::kRefused;
  }
  if (effect < 0) {
    // An empty list means the kind has no effects to offer; otherwise the user just has not picked
    // one.
    Refuse(m_effect.GetCount() == 0 ? "image_kind_empty" : "image_effect_missing");
    return SaveResult::kRefused;
  }
  edited.m_nSubKind = kind;
  edited.m_nEffectIndex = effect;
  if (m_bFromTimeline) {
    long long start = 0;
    if (!ReadTime(m_trackTime, OrgClip->m_tmStart.m_nTime, &start, "field_track_time")) return SaveResult::kRefused;
    // A negative start is shown as 0 and comes back from ReadTime() unchanged when untouched, so
    // it is raised to 0 here.
    edited.m_tmStart = static_cast<std::int32_t>(std::max(start, 0LL));
  }
  edited.m_nOpacity = OpacityToSave();
  const long long shown = OrgClip->GetPlayLength().m_nTime;
  long long length = shown;
  if (!ReadTime(m_duration, shown, &length, "field_duration")) return SaveResult::kRefused;
  // The limits apply to a changed length alone, so a clip already outside them can still have its
  // other values saved.
  if (length != shown) {
    const ClipDurationTable& limits = CurrentClipDurations();
    const long long min = limits.MinOf(CLIP_TYPE_IMAGE), max = limits.MaxOf(CLIP_TYPE_IMAGE);
    if (length < min || length > max) {
      Refuse("image_length_range", TimeText(min) + " - " + TimeText(max));
      return SaveResult::kRefused;
    }
    // The in point stays and the out point moves: in 0 with a length of 5000 puts out at 5000.
    edited.m_tmOut = edited.m_tmIn + static_cast<std::int32_t>(length);
  }
  const CClipBase& clip = *OrgClip;
  if (edited.m_tmStart == clip.m_tmStart && edited.m_nSubKind == clip.m_nSubKind &&
      edited.m_nEffectIndex == clip.m_nEffectIndex && edited.m_nOpacity == clip.m_nOpacity &&
      edited.m_tmOut == clip.m_tmOut)
    return SaveResult::kUnchanged;
  return SaveResult::kChanged;
}

void CPropertyImage::AfterCopyBack() {
  const CDefineEffect* library = Context().EffectLibrary();
  const int category = ImageKindCategory(OrgClip->m_nSubKind);
  // For an effect that is not installed the library is not asked, and the clip keeps its name and
  // id.
  if (IsInstalled(library, category, OrgClip->m_nEffectIndex)) {
    OrgClip->m_strName = library->GetName(category, OrgClip->m_nEffectIndex);
    OrgClip->m_llEffectId = library->GetId(category, OrgClip->m_nEffectIndex);
  }
  OrgClip->m_strName2 = OrgClip->m_strName;
}
