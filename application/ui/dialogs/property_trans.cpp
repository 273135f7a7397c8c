#include "ui/dialogs/property_trans.h"

#include "clips/clip_durations.h"
#include "effects/define_effect.h"
#include "ui/dialogs/effect_choices.h"

CPropertyTrans::CPropertyTrans(CClipBase* clip, int fromTimeline, AppContext* context)
    : CPropertyDialog(kTemplateId, clip, fromTimeline, {kSave, kClose, kCancel}, false, context) {}

void CPropertyTrans::CreateControls() {
  m_effect.SubclassDlgItem(kEffect, this);
  m_groups[0].SubclassDlgItem(kGroup1, this);
  m_groups[1].SubclassDlgItem(kGroup2, this);
  const UINT labels[] = {kLabel1, kLabel2, kLabel3};
  for (int i = 0; i < 3; ++i) m_labels[i].SubclassDlgItem(labels[i], this);
  CreateTimeField(m_duration, kDuration, kDurationAt, FALSE, m_pDataClip->GetPlayLength().m_nTime);
  CreateTimeField(m_trackTime, kTrackTime, kTrackTimeAt, TRUE, TrackTime());
}

void CPropertyTrans::FillLists() {
  for (const std::string& name : EffectNames(Context().EffectLibrary(), TRANS_BASE)) m_effect.AddString(name);
  // An index outside the list selects nothing.
  m_effect.SetCurSel(m_pDataClip->m_nEffectIndex);
}

long long CPropertyTrans::LongestFittingLength(long long min, long long max) const {
  // A length fits up to a bound and no further: the largest hundredth below it.
  long long low = (min + 9) / 10, high = max / 10;
  if (low > high || !TransitionLengthFits(low * 10)) return 0;
  while (low < high) {
    const long long middle = (low + high + 1) / 2;
    if (TransitionLengthFits(middle * 10)) low = middle;
    else high = middle - 1;
  }
  return low * 10;
}

CPropertyDialog::SaveResult CPropertyTrans::Save() {
  CClipBase& edited = *m_pDataClip;
  // Nothing chosen (the clip's effect is not installed): the effect stays.
  if (const int chosen = m_effect.GetCurSel(); chosen >= 0) edited.m_nEffectIndex = chosen;
  const long long shown = OrgClip->GetPlayLength().m_nTime;
  long long length = shown;
  if (!ReadTime(m_duration, shown, &length, "field_duration")) return SaveResult::kRefused;
  if (length != shown) {
    const ClipDurationTable& limits = CurrentClipDurations();
    const long long min = limits.MinOf(CLIP_TYPE_TRANS), max = limits.MaxOf(CLIP_TYPE_TRANS);
    if (length < min || length > max) {
      Refuse("trans_length_range", TimeText(min) + " - " + TimeText(max));
      return SaveResult::kRefused;
    }
    if (m_bFromTimeline && !TransitionLengthFits(length)) {
      const long long longest = LongestFittingLength(min, max);
      Refuse(longest ? "trans_length_neighbours" : "trans_no_room", longest ? TimeText(longest) : "");
      return SaveResult::kRefused;
    }
    edited.m_tmOut = edited.m_tmIn + static_cast<std::int32_t>(length);
  }
  if (edited.m_nEffectIndex == OrgClip->m_nEffectIndex && edited.m_tmOut == OrgClip->m_tmOut)
    return SaveResult::kUnchanged;
  return SaveResult::kChanged;
}

void CPropertyTrans::AfterCopyBack() {
  // A clip whose effect is not installed keeps the names and the id it has,
  // which a project opened where the effect is installed still finds.
  const CDefineEffect* library = Context().EffectLibrary();
  if (!IsInstalled(library, TRANS_BASE, OrgClip->m_nEffectIndex)) return;
  OrgClip->m_strName = OrgClip->m_strName2 = library->GetTransName(OrgClip->m_nEffectIndex);
  OrgClip->m_llEffectId = library->GetId(TRANS_BASE, OrgClip->m_nEffectIndex);
}
