// The detailed-timeline page of the edit tab: the track header on the left
// and the timeline on the right, at fixed places. It turns the header's
// notice of a hidden or shown track into a preview rebuild and a repaint of
// that row, and re-anchors the timeline whenever the page is shown.
#pragma once
#include "ui/panels/timeline/edit_detail_ctrl.h"
#include "ui/panels/timeline/edit_detail_menu.h"
#include "ui/toolkit/app_context.h"
#include "win/dialog.h"

class CEditDetailWnd : public CDialog, public ContextCarrier {
 public:
  static constexpr UINT kTemplateId = 138;
  static constexpr RECT kHeaderPlace{2, 2, 104, 165}, kTimelinePlace{105, 2, 935, 165};

  // A context to carry (null: the parent's).
  explicit CEditDetailWnd(AppContext* context = nullptr);
  ~CEditDetailWnd() override;

  CEditDetailMenu& Header() { return m_menu; }
  CEditDetailCtrl& Timeline() { return m_ctrl; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEditDetailWnd>& Map();

 protected:
  BOOL OnInitDialog() override;

 private:
  void OnPaint(CDC&) {}
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnShowWindow(BOOL show);
  LRESULT OnTrackVisibilityChanged(WPARAM row, LPARAM);

  CEditDetailMenu m_menu;
  CEditDetailCtrl m_ctrl;
};

void RegisterEditDetailWndTemplate();
