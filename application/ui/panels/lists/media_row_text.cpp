/*
 * Formats a clip's time range for its row and writes the current photo durations into a clip's
 * length and out-point.
 */
#include "ui/panels/lists/media_row_text.h"

#include <cstdio>

#include "clips/clip_durations.h"

std::string MediaRowText(const CClipBase& clip) {
  auto hms = [](std::int32_t ms, unsigned& h, unsigned& m, unsigned& s) {
    // Clamping comes before the cast, as a negative time would otherwise turn into a huge unsigned
    // one. 65000 ms gives 65 s, shown as 00:01:05.
    const std::uint32_t seconds = static_cast<std::uint32_t>(ms < 0 ? 0 : ms) / 1000;
    h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  };
  unsigned h1, m1, s1, h2, m2, s2;
  hms(clip.m_tmIn.m_nTime, h1, m1, s1);
  hms(clip.m_tmOut.m_nTime, h2, m2, s2);
  char times[64];
  std::snprintf(times, sizeof times, " [%02u:%02u:%02u~%02u:%02u:%02u]", h1, m1, s1, h2, m2, s2);
  return clip.m_strName + times;
}

void StampSelectedPhoto(CClipBase* photo) {
  if (!photo) return;
  photo->m_tmLength = CurrentClipDurations().MaxOf(CLIP_TYPE_PHOTO);
  photo->m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
}

void StampActivatedPhoto(CClipBase* photo) {
  if (!photo) return;
  photo->m_tmLength = photo->m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
}
