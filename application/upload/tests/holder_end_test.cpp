// The program's end with two first-portal logins left running by closed
// wizards, the portal silent (it takes the connection and never answers) and
// the library's time limits a minute long: the holder of the clients goes
// within seconds, its logins' threads returned, the one at the portal cut
// short and the one waiting for its turn never started.
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "portalupload/tests/silent_listener.h"
#include "upload/define_save.h"
#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kLongLimitMs = "60000";
// Far above what a busy machine needs to cut a login, far below the limits.
constexpr auto kEndBound = 10s;
// What a login kept from starting answers (the pages' "no client").
constexpr int kNotRun = CZelvanoUpload::kLoginFailed - 1;

TEST_F(ZelvanoPortalTest, TheProgramsEndCutsLoginsLeftWaitingOnASilentPortal) {
  sendquay_test::SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  WriteSettings({{"portal.login", silent.Url("https")},
                 {"network.connect_timeout_ms", kLongLimitMs},
                 {"network.receive_timeout_ms", kLongLimitMs},
                 {"network.request_timeout_ms", kLongLimitMs}});
  auto holder = std::make_unique<CDefineSave>(Setup());

  // Each login as a login page runs it: on a thread of its own, holding the
  // holder's pass, taking its turn; its page is gone, so nothing waits for it.
  std::array<std::atomic<int>, 2> results{0, 0};
  std::array<std::atomic<bool>, 2> returned{false, false};
  std::vector<std::thread> logins;
  for (std::size_t i = 0; i < results.size(); ++i) {
    logins.emplace_back([&, i, clients = holder.get(), pass = holder->Logins().Enter()]() mutable {
      results[i] = clients->Logins().InTurn(kNotRun, [&] { return clients->LoginZelvano("mina", "secret"); });
      returned[i] = true;
      pass.reset();
    });
    if (i == 0) {
      EXPECT_TRUE(silent.WaitForConnection(kEndBound)) << "the first login never reached the portal";
    }
  }
  EXPECT_EQ(holder->Logins().Count(), 2);

  const Clock::time_point ending = Clock::now();
  holder.reset();
  EXPECT_LT(Clock::now() - ending, kEndBound) << "the end waited for the silent portal";
  // Every login has returned before the holder (and the library) went.
  EXPECT_TRUE(returned[0] && returned[1]);
  for (std::thread& login : logins) login.join();
  // The answers go nowhere; they are failures, and the second never ran.
  EXPECT_NE(results[0], CZelvanoUpload::kLoginOk);
  EXPECT_NE(results[0], kNotRun) << "the first login never ran";
  EXPECT_EQ(results[1], kNotRun) << "a login started once the program was ending";
  EXPECT_EQ(silent.TakeConnections(), 1) << "more than one login reached the portal";
}

}  // namespace
}  // namespace zelvano_test
