/*
 * Saves a movie clip when its cut or volume differs, adding a test for transition room to the
 * shared cut checks.
 */
#include "ui/dialogs/property_movie.h"

CPropertyMovie::CPropertyMovie(CClipBase* clip, int fromTimeline, AppContext* context)
    : CPropertyCutDialog(kTemplateId, kIds, clip, fromTimeline, true, false, context) {}

bool CPropertyMovie::CutFits(long long length) {
  // ReadCut() calls this for a changed cut; away from the timeline the neighbours do not matter.
  if (m_bFromTimeline != 1 || MainLengthFits(length)) return true;
  Refuse("no_room_for_transitions");
  return false;
}

CPropertyDialog::SaveResult CPropertyMovie::Save() {
  bool cutChanged = false;
  if (!ReadCut(&cutChanged)) return SaveResult::kRefused;
  return cutChanged || VolumeChanged() ? SaveResult::kChanged : SaveResult::kUnchanged;
}
