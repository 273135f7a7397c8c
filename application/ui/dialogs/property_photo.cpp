/*
 * Builds the photo dialog's controls from the working copy and turns an edited duration into new
 * in and out points. Save measures the typed time against OrgClip, runs its checks in turn and
 * writes to m_pDataClip only after the last one passes, so a refusal here leaves both points as
 * they were.
 */
#include "ui/dialogs/property_photo.h"

#include "clips/clip_durations.h"

CPropertyPhoto::CPropertyPhoto(CClipBase* clip, int fromTimeline, AppContext* context)
    : CPropertyDialog(kTemplateId, clip, fromTimeline, kButtons, true, context) {}

void CPropertyPhoto::CreateControls() {
  m_effectType.SubclassDlgItem(kEffectType, this);
  for (std::size_t i = 0; i < m_group.size(); ++i) m_group[i].SubclassDlgItem(kFirstGroup + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(kFirstLabel + static_cast<UINT>(i), this);
  CreateTimeField(m_duration, kDuration, kDurationAt, FALSE, m_pDataClip->GetPlayLength().m_nTime);
  CreateTimeField(m_trackTime, kTrackTime, kTrackTimeAt, TRUE, TrackTime());
  // Only the low 16 bits go to the slider: a stored 0x002D0028 shows as 40.
  CreateSlider(m_opacity, kOpacity, kOpacityRect, 0, 1, m_pDataClip->m_nOpacity & 0xFFFF);
  m_opacity.EnableWindow(FALSE);
}

CPropertyDialog::SaveResult CPropertyPhoto::Save() {
  const long long old = OrgClip->GetPlayLength().m_nTime;
  long long length = 0;
  if (!ReadTime(m_duration, old, &length, "field_duration")) return SaveResult::kRefused;
  // Returning here first lets a photo whose present length lies outside the limits be saved
  // untouched.
  if (length == old) return SaveResult::kUnchanged;
  if (!SourcePresent()) return SaveResult::kRefused;
  const ClipDurationTable& durations = CurrentClipDurations();
  const long long shortest = durations.MinOf(CLIP_TYPE_PHOTO), longest = durations.MaxOf(CLIP_TYPE_PHOTO);
  if (length < shortest || length > longest) {
    Refuse("photo_length", TimeText(shortest) + " - " + TimeText(longest));
    return SaveResult::kRefused;
  }
  // A photo from a list has no neighbours, so this passes there.
  if (!MainLengthFits(length)) {
    Refuse("no_room_for_transitions");
    return SaveResult::kRefused;
  }
  // With the in point at 0 the out point equals the length, so 5000 ms is stored as 0 to 5000.
  m_pDataClip->m_tmIn = 0;
  m_pDataClip->m_tmOut = static_cast<std::int32_t>(length);
  return SaveResult::kChanged;
}
