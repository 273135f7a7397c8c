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
  // The panel's section of the skin-control file: its buttons' places,
  // pictures and tool tips; the places of its sliders, video and banner;
  // the parts it paints and their pictures.
  static constexpr char kLayout[] = "//IDD_MEDIA_VIEW";
  // At rect of the parent (its layout's place for the panel); the banner at
  // its place in the panel's layout.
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
// `place` in the panel.
std::unique_ptr<CPublicity> CreatePublicityBanner(CWnd* panel, const std::string& option_file, const RECT& place);
