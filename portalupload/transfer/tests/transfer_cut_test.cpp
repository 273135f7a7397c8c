// The library's cancel from another thread while a login or its category
// request waits on a portal that never answers: the call returns at once,
// failed, however long the library's time limits; what that login asks later
// fails without the network, and the next login runs as ever. (The editor
// cancels so when the program ends with a login left running.)
#include "portalupload/tests/cut_call_case.h"
#include "portalupload/tests/silent_listener.h"
#include "transfer_fixture.h"

namespace kestavo_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendquay_test::Fault;

// The cut cases' shape, limits and bound, shared with the other library's test.
using namespace portal_test;

class TransferCutTest : public TransferTest, public ::testing::WithParamInterface<CutCallCase> {};

TEST_P(TransferCutTest, CancelEndsACallWaitingOnASilentPortal) {
  const CutCallCase& c = GetParam();
  sendquay_test::SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  WriteTransferSettings(folder_, c.handshake_answered ? PortalAddress(*portal_) : silent.Url("https") + "/kestavo",
                        portal_->ca_file(), kLongLimits);
  const char* waiting_path = c.waits == Waits::kLogin ? kLoginPath : kCategoryPath;
  if (c.waits == Waits::kCategories) {
    ASSERT_EQ(Login("mina", "secret"), LoginReply(0));
  }
  portal_->SetRoute(waiting_path, {200, "{}", Fault::kNeverAnswer});

  Clock::duration took{};
  const std::string reply = portal_test::CutWhileWaiting(
      [&] { return c.waits == Waits::kLogin ? Login("mina", "secret") : Categories("mina"); },
      [&] {
        return c.handshake_answered ? portal_->WaitForRequest(waiting_path, kCutBound).has_value()
                                    : silent.WaitForConnection(kCutBound);
      },
      [] { Lib().HttpUploadCancle(); }, &took);
  EXPECT_LT(took, kCutBound) << "the call waited for the portal after the cancel";
  EXPECT_EQ(reply, c.reply);

  // The cut login's categories fail without reaching the portal.
  const std::size_t asked = portal_->CountRequests(kCategoryPath);
  EXPECT_EQ(Categories("mina"), "ERROR");
  EXPECT_EQ(portal_->CountRequests(kCategoryPath), asked) << "a cut login's request reached the portal";

  // The next login, against a portal that answers, runs as ever.
  UseKestavoRoutes(*portal_);
  WriteTransferSettings(folder_, PortalAddress(*portal_), portal_->ca_file());
  EXPECT_EQ(Login("mina", "secret"), LoginReply(0));
  EXPECT_EQ(Categories("mina"), DefaultCategories());
}

INSTANTIATE_TEST_SUITE_P(Portals, TransferCutTest,
                         ::testing::Values(CutCallCase{"LoginSilentAtTheHandshake", Waits::kLogin, false,
                                                      "{\"Return\":-10}"},
                                           CutCallCase{"LoginSilentAfterTheRequest", Waits::kLogin, true, ""},
                                           CutCallCase{"CategoriesSilentAfterTheRequest", Waits::kCategories, true,
                                                      "ERROR"}),
                         [](const ::testing::TestParamInfo<CutCallCase>& info) { return std::string(info.param.name); });

// A cancel with no login under way (the user's cancel of an upload) leaves
// the next login alone.
TEST_F(TransferTest, ACancelBeforeALoginDoesNotCutIt) {
  Lib().HttpUploadCancle();
  EXPECT_EQ(Login("mina", "secret"), LoginReply(0));
  EXPECT_EQ(Categories("mina"), DefaultCategories());
}

}  // namespace
}  // namespace kestavo_test
