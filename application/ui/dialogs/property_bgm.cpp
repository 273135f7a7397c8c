/*
 * Saves a music clip: ReadCut() checks the cut first, then the start is read when the clip was
 * opened from the timeline, and a difference in cut, start or volume counts as a change.
 */
#include "ui/dialogs/property_bgm.h"

CPropertyBgm::CPropertyBgm(CClipBase* clip, int fromTimeline, AppContext* context)
    : CPropertyCutDialog(kTemplateId, kIds, clip, fromTimeline, false, fromTimeline == 1, context) {}

CPropertyDialog::SaveResult CPropertyBgm::Save() {
  bool cutChanged = false;
  if (!ReadCut(&cutChanged)) return SaveResult::kRefused;
  bool startChanged = false;
  if (m_bFromTimeline == 1) {
    long long start = 0;
    if (!ReadTime(m_trackTime, OrgClip->m_tmStart.m_nTime, &start, "field_track_time")) return SaveResult::kRefused;
    m_pDataClip->m_tmStart = static_cast<std::int32_t>(start);
    // An untouched field gives back the exact original, so this stays false.
    startChanged = start != OrgClip->m_tmStart.m_nTime;
  }
  return cutChanged || startChanged || VolumeChanged() ? SaveResult::kChanged : SaveResult::kUnchanged;
}
