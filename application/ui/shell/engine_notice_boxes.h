// The engine client's notices shown to the user: while an object of this
// class lives, every notice becomes the common message box on the
// user-interface thread, whichever thread the client ran on, one box after
// another in the order they came. A notice whose text is already waiting
// or on the screen is not shown again, so a load of many files without the
// engine gives one box, not one per file.
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine_client/engine_notices.h"

class CEngineNoticeBoxes {
 public:
  CEngineNoticeBoxes();
  // Puts back the sink that was there; notices still waiting are dropped.
  ~CEngineNoticeBoxes();
  CEngineNoticeBoxes(const CEngineNoticeBoxes&) = delete;
  CEngineNoticeBoxes& operator=(const CEngineNoticeBoxes&) = delete;

 private:
  // Shared with the sink and the queued task, which may outlive this object.
  struct Pending {
    std::mutex lock;
    std::deque<std::string> queue;  // to show, oldest first
    std::set<std::string> texts;    // queued or on the screen
    bool showing = false;           // a task shows the queue
    bool alive = true;
  };
  static void Post(const std::shared_ptr<Pending>& pending, const std::string& text);
  static void ShowQueued(const std::shared_ptr<Pending>& pending);

  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
  engine_client::NoticeSink previous_;
};
