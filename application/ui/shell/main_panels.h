// What the main window passes on to the panels it hosts: the preview player,
// the detailed timeline and the media file lists. Each panel implements its
// interface; a request a panel does not carry out answers false ("not
// done"), and the main window acts on that answer (a cut clip nobody took
// is deleted, for one).
#pragma once
#include "clips/clip_base.h"
#include "ui/controls/list_item.h"

class IPreviewPanel {
 public:
  virtual ~IPreviewPanel() = default;
  virtual bool OnClipDeleted(CClipBase* clip, int type) = 0;
  virtual bool OnClipsCleared(int type) = 0;
  // Rebuilds the whole-project preview at the time (keep_position 1: stay).
  virtual bool OnTimelineChanged(int time_ms, int keep_position) = 0;
  virtual bool SeekTo(int time_ms, LONG message_time) = 0;
  virtual bool SelectRange(int time_ms, int mode) = 0;
  // Resets the preview when it shows this clip's kind of item.
  virtual bool ResetIfPreviewing(CClipBase* clip, int type) = 0;
  virtual bool LoadIntoPreview(const ListItemNotify& record) = 0;
};

class ITimelinePanel {
 public:
  virtual ~ITimelinePanel() = default;
  virtual bool AutoScrollToPlayPosition(int position_ms, int duration_ms) = 0;
  // Lays the timeline out again at the configuration's zoom.
  virtual bool Rescale() = 0;
};

class IFileListPanel {
 public:
  virtual ~IFileListPanel() = default;
  // Lists the cut clip under its source in the movie (type 0) or music
  // (type 6) list, which then owns it; false when it was not taken.
  virtual bool AddCutClip(int type, CClipBase* clip, CClipBase* source) = 0;
};
