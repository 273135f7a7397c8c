// The preview player's place in the main window (child dialog 145, placed
// by the main window's layout): a dark panel with the video area's frame and the
// publicity banner, on which the player (media_view.h) builds.
#pragma once
#include <memory>

#include "ui/shell/main_panels.h"
#include "ui/shell/panel_place.h"
#include "ui/shell/publicity.h"

class CMediaViewPlace : public CPanelPlace, public IPreviewPanel {
 public:
  // At rect of the parent (its layout's place for the panel).
  BOOL CreatePanel(CWnd* parent, UINT id, const RECT& rect);
  // The banner (null when it could not be made).
  CPublicity* Banner() { return banner_.get(); }
  // A place that plays nothing: every request answers "not done".
  bool OnClipDeleted(CClipBase*, int) override { return false; }
  bool OnClipsCleared(int) override { return false; }
  bool OnTimelineChanged(int, int) override { return false; }
  bool SeekTo(int, LONG) override { return false; }
  bool SelectRange(int, int) override { return false; }
  bool ResetIfPreviewing(CClipBase*, int) override { return false; }
  bool LoadIntoPreview(const ListItemNotify&) override { return false; }

 private:
  std::unique_ptr<CPublicity> banner_;
};

// The banner's address from option.ini: [baseinfo] url and remote joined,
// "/launcher/" replaced by "/publicity/", then "/publicity.txt".
std::string PublicityAddress(const std::string& option_file);
// Creates the banner as the player does: a visible child with id 146 at
// (13, 372)-(421, 396) of the panel.
std::unique_ptr<CPublicity> CreatePublicityBanner(CWnd* panel, const std::string& option_file);
