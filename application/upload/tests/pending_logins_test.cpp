// The logins left running by their pages: the holder's end waits for the
// last one to give its pass back, and logins take turns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "upload/pending_logins.h"

namespace {

// What a login kept from starting answers.
constexpr int kNotRun = -1;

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
    logins.InTurn(kNotRun, [&] {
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
    logins.InTurn(kNotRun, [&] {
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
    logins.InTurn(kNotRun, [&] {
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

// The cuts a login's library has seen, from the holder's thread.
class Cuts {
 public:
  void Cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
    cut_.notify_all();
  }
  // True once `count` cuts came; false when none more came within a minute.
  bool WaitFor(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cut_.wait_for(lock, std::chrono::minutes(1), [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cut_;
  int count_ = 0;
};

// The program's end while one login waits on its portal and another waits
// for its turn: the first is cut, again and again until it returns (it
// stands for a login that entered its library just after the first cut), and
// the second never runs.
TEST(PendingLogins, TheirEndCutsTheRunningLoginAndStartsNoOther) {
  PendingLogins logins;
  Cuts cuts;
  Order order;
  std::promise<void> first_in;
  std::thread first([&, pass = logins.Enter()]() mutable {
    logins.InTurn(kNotRun, [&] {
      first_in.set_value();
      order.Note(cuts.WaitFor(2) ? "first cut again" : "first never cut again");
      return 0;
    });
    pass.reset();
  });
  first_in.get_future().wait();
  int second_result = 0;
  std::thread second([&, pass = logins.Enter()]() mutable {
    order.Note("second on its way to its turn");
    second_result = logins.InTurn(kNotRun, [&] {
      order.Note("second ran");
      return 0;
    });
    pass.reset();
  });
  order.WaitFor(1);
  logins.EndAll([&] { cuts.Cut(); });
  EXPECT_EQ(logins.Count(), 0);
  first.join();
  second.join();
  EXPECT_EQ(second_result, kNotRun);
  EXPECT_THAT(order.Seen(), ::testing::Contains("first cut again"));
  EXPECT_THAT(order.Seen(), ::testing::Not(::testing::Contains("second ran"))) << "a login started after the end";
}

}  // namespace
