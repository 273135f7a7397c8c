/*
 * Gives movie rows their pictures from clip thumbnails and refreshes the selected row after its
 * property dialog.
 */
#include "ui/panels/lists/list_ctrl_file_movie.h"

#include "clips/clip_codes.h"
#include "engine_client/media_info.h"
#include "ui/panels/clips/clip_drawing.h"

CListCtrlFileMovie::CListCtrlFileMovie() : CMediaTreePage(CLIP_TYPE_MOVIE, kListId, 1) { kind_ = "movie"; }

vs::Bitmap CListCtrlFileMovie::FilePicture(const CClipBase& clip) const {
  const ClipBitmap* thumbnail = clip.GetThumbnail();
  return thumbnail ? BitmapOf(*thumbnail) : vs::Bitmap();
}

void CListCtrlFileMovie::OnProperty() {
  CListItem* item = list_.GetSelectedChildData();
  if (!item || !item->m_data) return;
  CClipBase& clip = *item->m_data;
  clip.ShowProperty(0);
  // Whatever the dialog answered, the row shows the frame at the in-point;
  // its text stays.
  ClipBitmapPtr thumbnail = CMediaInfo(clip.m_strPath).GetThumbnail(clip.m_tmIn.m_nTime);
  // Without a new frame, the old thumbnail and row picture stay.
  if (!thumbnail) return;
  clip.SetThumbnail(std::move(thumbnail));
  // The row's picture is a separate copy of the pixels, so it is rebuilt before the repaint.
  item->m_picture = FilePicture(clip);
  list_.Invalidate(FALSE);
}
