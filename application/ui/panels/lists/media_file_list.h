// The rows of one media file list page (movie files, photos or music
// files): the page owns every clip it lists. Movie and music pages hold
// file rows with the file's cut segments under them; the photo page holds a
// flat list. A selection is a pair (file row, entry): entry 0 is the file
// row itself, entries 1 and up its cut segments.
//
// The list tells its owner before it deletes a clip (one notice per deleted
// row, naming the file row's clip; one notice before all rows go), while the
// clip is still valid.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_base.h"

class CMediaFileList {
 public:
  // clipType: CLIP_TYPE_MOVIE, CLIP_TYPE_PHOTO or CLIP_TYPE_BGM.
  explicit CMediaFileList(int clipType);
  int ClipType() const { return m_nClipType; }
  bool Grouped() const { return m_nClipType != CLIP_TYPE_PHOTO; }

  // Appends a file row and selects it; 1 when added. A movie or photo
  // without a thumbnail is refused (0), and so is a null clip; a refused
  // clip is deleted, so nothing the loader made is lost track of.
  int AddClip(std::unique_ptr<CClipBase> clip);
  // Appends a cut segment under the file row of source and selects it; 1
  // when added. A cut it cannot place (null or unknown source, a flat
  // list) is not taken: it stays with the caller and the result is 0.
  int AddCutClip(std::unique_ptr<CClipBase>&& cut, const CClipBase* source);

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  int CutCount(int row) const;
  // Entry 0 is the file row's clip; null outside.
  CClipBase* ClipAt(int row, int entry = 0) const;
  // The shown text of an entry ("name [hh:mm:ss~hh:mm:ss]" for movies and
  // music, the name for photos).
  std::string RowText(int row, int entry = 0) const;

  void Select(int row, int entry = 0);
  int SelectedRow() const { return m_nSelRow; }
  int SelectedEntry() const { return m_nSelEntry; }
  CClipBase* SelectedClip() const { return ClipAt(m_nSelRow, m_nSelEntry); }

  // Deletes the selected entry (a file row with its cut segments); the
  // notice names the entry's clip. Nothing, and no notice, without a
  // selection. 1 when something was deleted.
  int DeleteSelected();
  // Deletes every row after one notice; 1 when there was anything.
  int DeleteAll();

  // Photo durations: a selected photo may run up to the maximum and starts
  // at the default length; an activated one gets the default for both.
  void StampSelectedPhoto(CClipBase* clip) const;
  void StampActivatedPhoto(CClipBase* clip) const;

  // Called before clips are deleted: (clip type, the clip) for one row,
  // (clip type, null) before all rows go.
  std::function<void(int clipType, CClipBase* clip)> m_onDeleting;

 private:
  struct Row {
    std::unique_ptr<CClipBase> clip;
    std::vector<std::unique_ptr<CClipBase>> cuts;
  };
  int m_nClipType;
  std::vector<Row> m_rows;
  int m_nSelRow = -1, m_nSelEntry = -1;
};

// "name [hh:mm:ss~hh:mm:ss]" of a clip's in- and out-point in whole seconds.
std::string MediaRowText(const CClipBase& clip);
