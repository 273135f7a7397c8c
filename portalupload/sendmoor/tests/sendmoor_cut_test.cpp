// The library's cancel from another thread while a login or its category
// request waits on a site that never answers: the call returns at once,
// failed, however long the library's time limits; what that login asks later
// fails without the network, and the next login runs as ever. (The editor
// cancels so when the program ends with a login left running.)
#include <fstream>

#include "portalupload/tests/cut_call_case.h"
#include "portalupload/tests/silent_listener.h"
#include "sendmoor_fixture.h"

namespace sendmoor_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendquay_test::Fault;

// The cut cases' shape, limits and bound, shared with the other library's test.
using namespace portal_test;

class SendmoorCutTest : public SendmoorTest, public ::testing::WithParamInterface<CutCallCase> {
 public:
  std::string Categories() {
    CharBuffer list(SENDMOOR_LONG_TEXT);
    Lib().HttpCategory(list.data());
    EXPECT_TRUE(list.GuardIntact());
    return list.Text();
  }
  // Settings naming a site on the silent listener's port.
  void WriteSilentSettings(const sendquay_test::SilentListener& silent) {
    const std::string path = folder_ + "/Silent.ini";
    std::ofstream out(path);
    out << "[portal]\nservice=" << silent.Url("https") << "/yt\n[network]\n";
    for (const auto& [key, value] : kLongLimits) out << key << "=" << value << "\n";
    out.close();
    ::setenv("VISTREL_SENDMOOR_SETTINGS", path.c_str(), 1);
  }
};

TEST_P(SendmoorCutTest, CancelEndsACallWaitingOnASilentSite) {
  const CutCallCase& c = GetParam();
  sendquay_test::SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  if (c.handshake_answered)
    WriteSettings(kLongLimits);
  else
    WriteSilentSettings(silent);
  const char* waiting_path = c.waits == Waits::kLogin ? kLoginPath : kCategoriesPath;
  if (c.waits == Waits::kCategories) {
    ASSERT_EQ(Login(), "1");
  }
  site_->portal().SetRoute(waiting_path, {200, "1", Fault::kNeverAnswer});

  Clock::duration took{};
  const std::string reply = portal_test::CutWhileWaiting(
      [&] { return c.waits == Waits::kLogin ? Login() : Categories(); },
      [&] {
        return c.handshake_answered ? site_->portal().WaitForRequest(waiting_path, kCutBound).has_value()
                                    : silent.WaitForConnection(kCutBound);
      },
      [] { Lib().HttpUploadCancel(); }, &took);
  EXPECT_LT(took, kCutBound) << "the call waited for the site after the cancel";
  EXPECT_EQ(reply, c.reply);

  // The cut login's categories fail without reaching the site.
  const std::size_t asked = site_->portal().CountRequests(kCategoriesPath);
  EXPECT_EQ(Categories(), "");
  EXPECT_EQ(site_->portal().CountRequests(kCategoriesPath), asked) << "a cut login's request reached the site";

  // The next login, against a site that answers, runs as ever.
  site_->AcceptLogin();
  site_->portal().SetRoute(kCategoriesPath, {200, kCategoryReply});
  WriteSettings();
  EXPECT_EQ(Login(), "1");
  EXPECT_EQ(Categories(), kCategoryReply);
}

INSTANTIATE_TEST_SUITE_P(Sites, SendmoorCutTest,
                         ::testing::Values(CutCallCase{"LoginSilentAtTheHandshake", Waits::kLogin, false, "-99"},
                                           CutCallCase{"LoginSilentAfterTheRequest", Waits::kLogin, true, "-99"},
                                           CutCallCase{"CategoriesSilentAfterTheRequest", Waits::kCategories, true,
                                                      ""}),
                         [](const ::testing::TestParamInfo<CutCallCase>& info) { return std::string(info.param.name); });

// A cancel with no login under way (the user's cancel of an upload) leaves
// the next login alone.
TEST_F(SendmoorTest, ACancelBeforeALoginDoesNotCutIt) {
  Lib().HttpUploadCancel();
  EXPECT_EQ(Login(), "1");
  CharBuffer list(SENDMOOR_LONG_TEXT);
  Lib().HttpCategory(list.data());
  EXPECT_FALSE(list.Text().empty());
}

}  // namespace
}  // namespace sendmoor_test
