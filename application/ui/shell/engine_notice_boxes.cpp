#include "ui/shell/engine_notice_boxes.h"

#include <cstdio>

#include "ui/shell/comm_def_dlg.h"
#include "win/wnd.h"

CEngineNoticeBoxes::CEngineNoticeBoxes() {
  // The sink holds the shared state, not this object: a notice the client
  // is handing over while this object goes finds it marked dead.
  std::shared_ptr<Pending> pending = pending_;
  previous_ = engine_client::SetNoticeSink([pending](const std::string& text) { Post(pending, text); });
}

CEngineNoticeBoxes::~CEngineNoticeBoxes() {
  engine_client::SetNoticeSink(previous_);
  std::lock_guard<std::mutex> hold(pending_->lock);
  pending_->alive = false;
}

void CEngineNoticeBoxes::Post(const std::shared_ptr<Pending>& pending, const std::string& text) {
  {
    std::lock_guard<std::mutex> hold(pending->lock);
    if (!pending->alive || !pending->texts.insert(text).second) return;
  }
  const bool posted = vs::PostThreadTask([pending, text] {
    {
      std::lock_guard<std::mutex> hold(pending->lock);
      if (!pending->alive) return;
    }
    CCommDefDlg(text, CCommDefDlg::kOkOnly, nullptr).DoModal();
    std::lock_guard<std::mutex> hold(pending->lock);
    pending->texts.erase(text);
  });
  if (posted) return;
  std::fprintf(stderr, "Vistrel: %s\n", text.c_str());
  std::lock_guard<std::mutex> hold(pending->lock);
  pending->texts.erase(text);
}
