// The engine client's notices shown to the user: while an object of this
// class lives, every notice becomes the common message box on the
// user-interface thread, whichever thread the client ran on. A notice
// whose text is already waiting or on the screen is not shown again, so a
// load of many files without the engine gives one box, not one per file.
#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine_client/engine_notices.h"

class CEngineNoticeBoxes {
 public:
  CEngineNoticeBoxes();
  // Puts back the sink that was there; notices still queued are dropped.
  ~CEngineNoticeBoxes();
  CEngineNoticeBoxes(const CEngineNoticeBoxes&) = delete;
  CEngineNoticeBoxes& operator=(const CEngineNoticeBoxes&) = delete;

 private:
  // Shared with the queued tasks, which outlive this object when the
  // program ends with notices pending.
  struct Pending {
    std::mutex lock;
    std::set<std::string> texts;
    bool alive = true;
  };
  static void Post(const std::shared_ptr<Pending>& pending, const std::string& text);

  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
  engine_client::NoticeSink previous_;
};
