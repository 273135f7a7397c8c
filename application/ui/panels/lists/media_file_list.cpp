/*
 * Keeps the clips of one media kind in a vector of rows, each owning its file clip and the cuts
 * made from it. Additions select the new entry, and the lookups, texts and deletion all resolve a
 * (row, entry) pair through ClipAt, which does the range checks. Deletion calls m_onDeleting first
 * and then frees the clips, so the callback can still read them.
 */
#include "ui/panels/lists/media_file_list.h"

#include <cstdio>

#include "clips/clip_durations.h"

std::string MediaRowText(const CClipBase& clip) {
  auto hms = [](std::int32_t ms, unsigned& h, unsigned& m, unsigned& s) {
    // Negative times count as 0 and part seconds are dropped: 3725500 ms is 3725 s, which gives
    // 01:02:05.
    const std::uint32_t seconds = static_cast<std::uint32_t>(ms < 0 ? 0 : ms) / 1000;
    h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  };
  unsigned h1, m1, s1, h2, m2, s2;
  hms(clip.m_tmIn.m_nTime, h1, m1, s1);
  hms(clip.m_tmOut.m_nTime, h2, m2, s2);
  char times[64];
  // The widths are minimums, so 100 hours prints in full. The largest 32-bit time is 596:31:23, so
  // both times fit the buffer.
  std::snprintf(times, sizeof times, " [%02u:%02u:%02u~%02u:%02u:%02u]", h1, m1, s1, h2, m2, s2);
  return clip.m_strName + times;
}

CMediaFileList::CMediaFileList(int clipType) : m_nClipType(clipType) {}

int CMediaFileList::AddClip(std::unique_ptr<CClipBase> clip) {
  if (!clip) return 0;
  if (m_nClipType != CLIP_TYPE_BGM && !clip->GetThumbnail()) return 0;
  // The row text is also kept as the clip's second name.
  if (Grouped()) clip->m_strName2 = MediaRowText(*clip);
  // The clip is empty after this move, so its text has to be written earlier.
  m_rows.push_back(Row{std::move(clip), {}});
  Select(RowCount() - 1, 0);
  return 1;
}

// The cut is moved from just at the push_back, so on the paths returning 0 the caller's pointer
// still holds it.
int CMediaFileList::AddCutClip(std::unique_ptr<CClipBase>&& cut, const CClipBase* source) {
  if (!cut || !source || !Grouped()) return 0;
  for (int row = 0; row < RowCount(); ++row) {
    if (m_rows[row].clip.get() != source) continue;
    cut->m_strName2 = MediaRowText(*cut);
    m_rows[row].cuts.push_back(std::move(cut));
    Select(row, CutCount(row));
    return 1;
  }
  return 0;
}

int CMediaFileList::CutCount(int row) const {
  return row >= 0 && row < RowCount() ? static_cast<int>(m_rows[row].cuts.size()) : 0;
}

CClipBase* CMediaFileList::ClipAt(int row, int entry) const {
  // An entry equal to CutCount is valid: with two cuts the entries are 0 to 2, and entry 2 is
  // cuts[1].
  if (row < 0 || row >= RowCount() || entry < 0 || entry > CutCount(row)) return nullptr;
  return entry == 0 ? m_rows[row].clip.get() : m_rows[row].cuts[entry - 1].get();
}

std::string CMediaFileList::RowText(int row, int entry) const {
  const CClipBase* clip = ClipAt(row, entry);
  if (!clip) return {};
  return Grouped() ? MediaRowText(*clip) : clip->m_strName;
}

void CMediaFileList::Select(int row, int entry) {
  if (ClipAt(row, entry)) {
    m_nSelRow = row, m_nSelEntry = entry;
  } else {
    // A pair that names no clip clears the selection instead of keeping the old one.
    m_nSelRow = m_nSelEntry = -1;
  }
}

int CMediaFileList::DeleteSelected() {
  CClipBase* clip = SelectedClip();
  if (!clip) return 0;
  // The selected indexes are used again after this call, so the callback must not change the rows
  // or the selection.
  if (m_onDeleting) m_onDeleting(m_nClipType, clip);
  Row& row = m_rows[m_nSelRow];
  if (m_nSelEntry == 0)
    m_rows.erase(m_rows.begin() + m_nSelRow);
  else
    row.cuts.erase(row.cuts.begin() + (m_nSelEntry - 1));
  // The old indexes could now name a neighbouring entry.
  m_nSelRow = m_nSelEntry = -1;
  return 1;
}

int CMediaFileList::DeleteAll() {
  if (m_onDeleting) m_onDeleting(m_nClipType, nullptr);
  const bool any = !m_rows.empty();
  m_rows.clear();
  m_nSelRow = m_nSelEntry = -1;
  return any ? 1 : 0;
}

void CMediaFileList::StampSelectedPhoto(CClipBase* clip) const {
  if (m_nClipType != CLIP_TYPE_PHOTO || !clip) return;
  clip->m_tmLength = CurrentClipDurations().MaxOf(CLIP_TYPE_PHOTO);
  clip->m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
}

void CMediaFileList::StampActivatedPhoto(CClipBase* clip) const {
  if (m_nClipType != CLIP_TYPE_PHOTO || !clip) return;
  clip->m_tmLength = clip->m_tmOut = CurrentClipDurations().DefaultOf(CLIP_TYPE_PHOTO);
}
