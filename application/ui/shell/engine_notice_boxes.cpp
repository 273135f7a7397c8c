#include "ui/shell/engine_notice_boxes.h"

#include "base/log.h"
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
    pending->queue.push_back(text);
    if (pending->showing) return;  // the running task shows it after the box up now
    pending->showing = true;
  }
  if (vs::PostThreadTask([pending] { ShowQueued(pending); })) return;
  // No interface to show it on: the log has it.
  vs::LogWarning("shell", "%s", text.c_str());
  std::lock_guard<std::mutex> hold(pending->lock);
  pending->queue.clear();
  pending->texts.clear();
  pending->showing = false;
}

void CEngineNoticeBoxes::ShowQueued(const std::shared_ptr<Pending>& pending) {
  for (;;) {
    std::string text;
    {
      std::lock_guard<std::mutex> hold(pending->lock);
      if (!pending->alive || pending->queue.empty()) {
        pending->showing = false;
        return;
      }
      text = pending->queue.front();
      pending->queue.pop_front();
    }
    CCommDefDlg(text, CCommDefDlg::kOkOnly, nullptr).DoModal();
    std::lock_guard<std::mutex> hold(pending->lock);
    pending->texts.erase(text);
  }
}
