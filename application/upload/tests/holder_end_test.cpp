// The program's end with two logins of one site left running by closed
// wizards, the portal silent (it takes the connection and never answers, or
// never takes it) and the library's time limits a minute long: the holder of
// the clients goes within seconds, its logins' threads returned, the one at
// the portal cut short and the one waiting for its turn never started. For
// each of the three sites.
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "portalupload/tests/silent_listener.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"
#include "upload/youtube_upload.h"
#include "zelvano_portal_fixture.h"

namespace zelvano_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendquay_test::SilentListener;

constexpr const char* kLongLimitMs = "60000";
// Far above what a busy machine needs to cut a login, far below the limits.
constexpr auto kEndBound = 10s;
// What a login kept from starting answers here (no site's result).
constexpr int kNotRun = -424242;

using SiteLogin = std::function<int(CDefineSave&)>;

struct EndCase {
  const char* name;
  SilentListener::Queue queue;
  // Names the silent listener as the site's portal in its library's
  // settings, with the long limits.
  std::function<void(ZelvanoPortalTest&, const SilentListener&)> settings;
  SiteLogin login;
  int ok;  // the site's success, which a cut login never answers
  friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

void ZelvanoSettings(ZelvanoPortalTest& t, const SilentListener& silent) {
  t.WriteSettings({{"portal.login", silent.Url("https")},
                   {"network.connect_timeout_ms", kLongLimitMs},
                   {"network.receive_timeout_ms", kLongLimitMs},
                   {"network.request_timeout_ms", kLongLimitMs}});
}

void KestavoSettings(ZelvanoPortalTest& t, const SilentListener& silent) {
  kestavo_test::WriteTransferSettings(t.folder_, silent.Url("https") + "/kestavo", t.portal_->ca_file(),
                                      {{"connect_timeout_ms", kLongLimitMs},
                                       {"receive_timeout_ms", kLongLimitMs},
                                       {"request_timeout_ms", kLongLimitMs}});
}

void YoutubeSettings(ZelvanoPortalTest& t, const SilentListener& silent) {
  const std::string path = t.folder_ + "/Sendmoor.ini";
  std::ofstream(path) << "[portal]\nservice=" << silent.Url("https") << "/yt\n[network]\nconnect_timeout_ms="
                      << kLongLimitMs << "\nreceive_timeout_ms=" << kLongLimitMs
                      << "\nrequest_timeout_ms=" << kLongLimitMs << "\nca_file=" << t.portal_->ca_file() << "\n";
  ::setenv("VISTREL_SENDMOOR_SETTINGS", path.c_str(), 1);
}

int LoginZelvano(CDefineSave& clients) { return clients.LoginZelvano("mina", "secret"); }
int LoginKestavo(CDefineSave& clients) { return clients.LoginKestavo("mina", "secret"); }
int LoginYoutube(CDefineSave& clients) { return clients.LoginYoutube("mina", "secret"); }

class HolderEndTest : public ZelvanoPortalTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HolderEndTest, TheProgramsEndCutsLoginsLeftWaitingOnASilentPortal) {
  const EndCase& c = GetParam();
  SilentListener silent(c.queue);
  ASSERT_NE(silent.port(), 0);
  c.settings(*this, silent);
  auto holder = std::make_unique<CDefineSave>(Setup());

  // Each login as a login page runs it: on a thread of its own, holding the
  // holder's pass, taking its turn; its page is gone, so nothing waits for it.
  std::array<std::atomic<int>, 2> results{0, 0};
  std::array<std::atomic<bool>, 2> returned{false, false};
  std::vector<std::thread> logins;
  for (std::size_t i = 0; i < results.size(); ++i) {
    logins.emplace_back([&, i, clients = holder.get(), pass = holder->Logins().Enter()]() mutable {
      results[i] = clients->Logins().InTurn(kNotRun, [&] { return c.login(*clients); });
      returned[i] = true;
      pass.reset();
    });
    if (i == 0) {
      const bool at_portal = c.queue == SilentListener::Queue::kFull ? silent.WaitForKnock(kEndBound)
                                                                     : silent.WaitForConnection(kEndBound);
      EXPECT_TRUE(at_portal) << "the first login never reached the portal";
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
  EXPECT_NE(results[0], c.ok);
  EXPECT_NE(results[0], kNotRun) << "the first login never ran";
  EXPECT_EQ(results[1], kNotRun) << "a login started once the program was ending";
  // One connection: the first login's (or, on the full queue, the
  // listener's own, every login's knock having been dropped).
  EXPECT_EQ(silent.TakeConnections(), 1) << "more than one login reached the portal";
}

INSTANTIATE_TEST_SUITE_P(
    Sites, HolderEndTest,
    ::testing::Values(
        EndCase{"FirstPortalSilent", SilentListener::Queue::kOpen, ZelvanoSettings, LoginZelvano,
                CZelvanoUpload::kLoginOk},
        EndCase{"FirstPortalNeverAccepting", SilentListener::Queue::kFull, ZelvanoSettings, LoginZelvano,
                CZelvanoUpload::kLoginOk},
        EndCase{"SecondPortalSilent", SilentListener::Queue::kOpen, KestavoSettings, LoginKestavo,
                CKestavoUpload::kLoginOk},
        EndCase{"SecondPortalNeverAccepting", SilentListener::Queue::kFull, KestavoSettings, LoginKestavo,
                CKestavoUpload::kLoginOk},
        EndCase{"VideoSiteSilent", SilentListener::Queue::kOpen, YoutubeSettings, LoginYoutube,
                CYoutubeUpload::kLoginOk},
        EndCase{"VideoSiteNeverAccepting", SilentListener::Queue::kFull, YoutubeSettings, LoginYoutube,
                CYoutubeUpload::kLoginOk}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvano_test
