/*
 * Builds the controls that the movie and music dialogs share and checks an edited cut. The derived
 * Save() calls ReadCut() first, which moves slider and time fields into the working copy, and then
 * asks VolumeChanged(), whose answer depends on that move.
 */
#include "ui/dialogs/property_cut_dialog.h"

#include "clips/clip_durations.h"

// The base is built before ids_ is set, so its button ids come from the parameter.
CPropertyCutDialog::CPropertyCutDialog(UINT templateId, const Ids& ids, CClipBase* clip, int fromTimeline,
                                       bool keepLink, bool trackTimeEditable, AppContext* context)
    : CPropertyDialog(templateId, clip, fromTimeline, ids.buttons, keepLink, context),
      ids_(ids),
      track_time_editable_(trackTimeEditable) {}

void CPropertyCutDialog::CreateControls() {
  // Ids run on from the first one: for music, groups 1450 and 1451, labels 1452 to 1456.
  for (std::size_t i = 0; i < m_group.size(); ++i) m_group[i].SubclassDlgItem(ids_.firstGroup + static_cast<UINT>(i), this);
  for (std::size_t i = 0; i < m_label.size(); ++i) m_label[i].SubclassDlgItem(ids_.firstLabel + static_cast<UINT>(i), this);
  const CClipBase& copy = *m_pDataClip;
  CreateTimeField(m_start, ids_.start, kStartAt, FALSE, copy.m_tmIn.m_nTime);
  CreateTimeField(m_end, ids_.end, kEndAt, FALSE, copy.m_tmOut.m_nTime);
  CreateTimeField(m_duration, ids_.duration, kDurationAt, TRUE, copy.GetPlayLength().m_nTime);
  CreateTimeField(m_trackTime, ids_.trackTime, kTrackTimeAt, track_time_editable_ ? FALSE : TRUE, TrackTime());
  CreateSlider(m_volume, ids_.volume, kVolumeRect, 0, 100, copy.GetVolume());
}

bool CPropertyCutDialog::VolumeChanged() const { return m_pDataClip->GetVolume() != OrgClip->GetVolume(); }

bool CPropertyCutDialog::ReadCut(bool* cutChanged) {
  *cutChanged = false;
  m_pDataClip->SetVolume(m_volume.GetPos());
  long long in = 0, out = 0;
  if (!ReadTime(m_start, OrgClip->m_tmIn.m_nTime, &in, "field_start") ||
      !ReadTime(m_end, OrgClip->m_tmOut.m_nTime, &out, "field_end"))
    return false;
  // An unchanged cut skips the tests below, so a new volume can be saved even when the source file
  // is gone.
  if (in == OrgClip->m_tmIn.m_nTime && out == OrgClip->m_tmOut.m_nTime) return true;
  // A cut the user changed must fit the file as it is now.
  if (!SourcePresent()) return false;
  const long long source = OrgClip->m_tmLength.m_nTime;
  if (in >= out) {
    Refuse("start_after_end");
    return false;
  }
  // A source length of 0 or less sets no upper limit.
  if (source > 0 && out > source) {
    Refuse("past_source", TimeText(source));
    return false;
  }
  const long long shortest = CurrentClipDurations().MinOf(OrgClip->m_nClipType);
  if (out - in < shortest) {
    Refuse("cut_too_short", TimeText(shortest));
    return false;
  }
  if (!CutFits(out - in)) return false;
  // The cut reaches the working copy after the last test, so a refusal leaves its old cut in
  // place.
  m_pDataClip->m_tmIn = static_cast<std::int32_t>(in);
  m_pDataClip->m_tmOut = static_cast<std::int32_t>(out);
  *cutChanged = true;
  return true;
}
