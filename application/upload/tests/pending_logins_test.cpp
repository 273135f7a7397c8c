// The logins left running by their pages: the holder's end waits for the
// last one to give its pass back, and logins take turns.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "upload/pending_logins.h"

namespace {

// What happened, in the order it happened, from any thread.
class Order {
 public:
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(what);
    noted_.notify_all();
  }
  // Returns once `count` things were noted.
  void WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    noted_.wait(lock, [&] { return seen_.size() >= count; });
  }
  std::vector<std::string> Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable noted_;
  std::vector<std::string> seen_;
};

TEST(PendingLogins, CopiesOfAPassAreOneLogin) {
  PendingLogins logins;
  EXPECT_EQ(logins.Count(), 0);
  PendingLogins::Pass pass = logins.Enter();
  PendingLogins::Pass copy = pass;
  EXPECT_EQ(logins.Count(), 1);
  pass.reset();
  EXPECT_EQ(logins.Count(), 1);
  copy.reset();
  EXPECT_EQ(logins.Count(), 0);
  logins.WaitForAll();  // none left: returns at once
}

// The logins go while a login, whose page is gone, still waits for its
// portal: they are gone only after it returned and gave its pass back.
TEST(PendingLogins, TheirEndWaitsForALoginLeftRunning) {
  auto logins = std::make_unique<PendingLogins>();
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  Order order;
  std::thread login([&logins = *logins, pass = logins->Enter(), answered, &order]() mutable {
    logins.InTurn([&] {
      answered.wait();
      return 0;
    });
    order.Note("login returned");
    pass.reset();
  });
  std::thread closing([&] {
    logins.reset();
    order.Note("logins gone");
  });
  answer.set_value();
  login.join();
  closing.join();
  EXPECT_EQ(order.Seen(), (std::vector<std::string>{"login returned", "logins gone"}));
}

// A second login, started while the first still waits, runs only once the
// first has returned.
TEST(PendingLogins, LoginsTakeTurns) {
  PendingLogins logins;
  std::promise<void> first_in, answer;
  std::shared_future<void> answered = answer.get_future().share();
  std::atomic<int> inside{0};
  Order order;
  std::thread first([&] {
    logins.InTurn([&] {
      ++inside;
      first_in.set_value();
      answered.wait();
      order.Note("first returned");
      --inside;
      return 0;
    });
  });
  first_in.get_future().wait();
  std::thread second([&] {
    order.Note("second started");
    logins.InTurn([&] {
      order.Note(inside == 0 ? "second alone" : "second beside the first");
      return 0;
    });
  });
  order.WaitFor(1);  // the second is on its way to its turn
  answer.set_value();
  first.join();
  second.join();
  const std::vector<std::string> seen = order.Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back(), "second alone");
}

}  // namespace
