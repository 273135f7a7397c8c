// Answers every common message box OK while it lives, keeping the boxes'
// texts: a thread beside the message loop posts a look for one every few
// milliseconds, as a box waits in a loop of its own with nothing queued
// (the manual clock stands still).
#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/shell/comm_def_dlg.h"
#include "win/ui_testing.h"

class ModalBoxAnswerer {
 public:
  explicit ModalBoxAnswerer(std::vector<std::string>& texts) : shared_(std::make_shared<Shared>()) {
    shared_->out = &texts;
    thread_ = std::thread([shared = shared_] {
      while (!shared->stop) {
        vs::PostThreadTask([shared] {
          if (shared->stop) return;
          auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()));
          if (box && !box->EndRequested()) {
            shared->out->push_back(box->Text());
            box->EndDialog(IDOK);
          }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~ModalBoxAnswerer() {
    shared_->stop = true;
    thread_.join();
  }

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::vector<std::string>* out = nullptr;
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
