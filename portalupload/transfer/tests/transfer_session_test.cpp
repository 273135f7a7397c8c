// The library's working object against the loopback portal: the portal's
// reply to an upload is read once, however often the counters are polled,
// and each new upload is judged by its own reply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "base/temp_folder.h"
#include "kestavo_test_portal.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/transfer/transfer_session.h"

namespace kestavo_test {
namespace {

using namespace std::chrono_literals;

class TransferSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Valid());
    UseKestavoRoutes(portal_);
    WriteTransferSettings(folder_.Path(), PortalAddress(portal_), portal_.ca_file());
    file_ = folder_.File("kestavo-upload.mp4");
    sendquay_test::WriteVariedFile(file_, 200000);
  }

  // Starts an upload of the file and polls the counters as the progress page
  // does until it ends, then polls them as many times again.
  void UploadAndPoll(transfer::TransferSession& session) {
    KestavoUploadRecord record{};
    std::strcpy(record.field[TRANSFER_FILE_NAME], "kestavo-upload.mp4");
    std::strcpy(record.field[TRANSFER_FILE_PATH], file_.c_str());
    session.StartUpload(record);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (session.Status() == 0 && session.SentSize() < session.TotalSize() &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(2ms);
    for (int i = 0; i < 50; ++i) {
      session.SentSize();
      session.Status();
    }
  }

  vs::TempFolder folder_{"transfer-session"};
  sendquay_test::TestPortal portal_{folder_.Path()};
  std::string file_;
};

TEST_F(TransferSessionTest, EachReplyIsReadOnceAndJudgesOnlyItsOwnUpload) {
  std::atomic<int> readings{0};
  transfer::TransferSession session([&](int status, const std::string& body) {
    ++readings;
    return transfer::PortalConfirms(status, body);
  });
  struct Step {
    const char* reply;
    std::string body;
    bool confirmed;
  } steps[] = {
      {"85,000 extra members", LargeUploadConfirmation(85000), true},
      {"a refusal after a confirmation", "{\"Return\":-1}", false},
      {"a confirmation after a refusal", UploadConfirmed(), true},
      {"a confirmation with a control character in its video id", "{\"Return\":0,\"VideoId\":KV\x01}", false},
  };
  int uploads = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.reply);
    portal_.SetRoute(kUploadPath, {200, step.body});
    UploadAndPoll(session);
    EXPECT_EQ(readings, ++uploads);
    EXPECT_EQ(session.Status(), step.confirmed ? 0 : TRANSFER_STATUS_REFUSED);
    if (step.confirmed)
      EXPECT_EQ(session.SentSize(), session.TotalSize());
    else
      EXPECT_LT(session.SentSize(), session.TotalSize());
  }
}

}  // namespace
}  // namespace kestavo_test
