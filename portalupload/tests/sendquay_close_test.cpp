// Closing the library from another thread while a login waits on a portal
// that never answers: the login returns at once, failed, however long the
// library's time limits, and the library logs in again afterwards as ever.
// (The editor closes it so when the program ends with a login left running.)
#include <ostream>
#include <thread>

#include "sendquay_fixture.h"
#include "silent_listener.h"

namespace sendquay_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kLoginPath = "/ZlLoginRequest/ZlLoginRequest.asp";
// The limits every silent wait would run to, and the bound a cut login ends
// within: far above what a busy machine needs, far below the limits.
constexpr const char* kLongLimitMs = "60000";
constexpr auto kCutBound = 10s;

struct SilentPortalCase {
  const char* name;
  bool handshake_answered;  // false: the connection is made, nothing more
  std::u16string code;      // what the cut login answers
  friend void PrintTo(const SilentPortalCase& c, std::ostream* out) { *out << c.name; }
};

class SendquayCloseTest : public SendquayTest, public ::testing::WithParamInterface<SilentPortalCase> {};

TEST_P(SendquayCloseTest, CloseEndsALoginWaitingOnASilentPortal) {
  const SilentPortalCase& c = GetParam();
  SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  portal_->SetRoute(kLoginPath, {200, "", Fault::kNeverAnswer});
  WriteSettings({{"portal.login", c.handshake_answered ? "https://127.0.0.1:" + std::to_string(portal_->tls_port())
                                                       : silent.Url("https")},
                 {"network.connect_timeout_ms", kLongLimitMs},
                 {"network.receive_timeout_ms", kLongLimitMs},
                 {"network.request_timeout_ms", kLongLimitMs}});
  GuardedBuffer code(SENDQUAY_SHORT_TEXT), value(SENDQUAY_SHORT_TEXT);
  Clock::time_point returned;
  std::thread login([&] {
    Lib().HttpLogin(u"tester", u"secret", code.data(), value.data());
    returned = Clock::now();
  });
  const bool at_portal = c.handshake_answered ? portal_->WaitForRequest(kLoginPath, kCutBound).has_value()
                                              : silent.WaitForConnection(kCutBound);
  EXPECT_TRUE(at_portal) << "the login never reached the portal";
  // Still waiting on the portal a moment later: only the close ends it.
  std::this_thread::sleep_for(200ms);
  const Clock::time_point closed = Clock::now();
  Lib().HttpClose();
  login.join();
  EXPECT_LT(returned - closed, kCutBound) << "the login waited for the portal after the close";
  EXPECT_GE(returned, closed) << "the login ended before the close";
  EXPECT_EQ(code.Text(), c.code);
  EXPECT_EQ(value.Text(), u"");
  EXPECT_TRUE(code.GuardIntact());
  GuardedBuffer list(SENDQUAY_LIST_TEXT);
  Lib().HttpCat(list.data());
  EXPECT_EQ(list.Text(), u"") << "the cut login left a working object";

  // The next login, against a portal that answers, runs as ever.
  portal_->UseDefaultRoutes();
  WriteSettings();
  LoginOk();
}

INSTANTIATE_TEST_SUITE_P(Portals, SendquayCloseTest,
                         ::testing::Values(SilentPortalCase{"SilentAtTheHandshake", false, u"-1"},
                                           SilentPortalCase{"SilentAfterTheRequest", true, u""}),
                         [](const ::testing::TestParamInfo<SilentPortalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sendquay_test
