// The three upload libraries loaded side by side in one process, as the
// editor loads them: each by path with its own handle. They export some names
// alike (HttpLogin, HttpUpload, the counters) and each carries its own copy
// of the HTTP code; every call must reach the library it was bound from and
// talk to the portal that library's settings name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/dynlib.h"
#include "portalupload/sendmoor.h"
#include "portalupload/sendmoor/tests/youtube_portal.h"
#include "portalupload/sendquay.h"
#include "portalupload/transfer.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "test_portal.h"

namespace {

using namespace std::chrono_literals;

class SideBySideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "side-by-side-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    for (const char* name : {"quay", "kestavo", "youtube"}) std::filesystem::create_directory(folder_ + "/" + name);

    quay_ = std::make_unique<sendquay_test::TestPortal>(folder_ + "/quay");
    quay_->UseDefaultRoutes();
    std::ofstream(folder_ + "/Sendquay.ini") << "[portal]\nlogin=https://127.0.0.1:" << quay_->tls_port()
                                             << "\n[network]\nca_file=" << quay_->ca_file() << "\n[log]\npath="
                                             << folder_ << "/Zelvlog.txt\n";
    ::setenv("VISTREL_SENDQUAY_SETTINGS", (folder_ + "/Sendquay.ini").c_str(), 1);

    kestavo_ = std::make_unique<sendquay_test::TestPortal>(folder_ + "/kestavo");
    kestavo_test::UseKestavoRoutes(*kestavo_);
    kestavo_test::WriteTransferSettings(folder_, kestavo_test::PortalAddress(*kestavo_), kestavo_->ca_file());

    youtube_ = std::make_unique<sendmoor_test::YoutubePortal>(folder_ + "/youtube");
    ::setenv("VISTREL_SENDMOOR_SETTINGS", youtube_->WriteSettings(folder_ + "/Sendmoor.ini").c_str(), 1);

    for (auto [library, name] : {std::pair{&sendquay_, "Sendquay.so"}, {&transfer_, "Transfer.so"},
                                 {&sendmoor_, "Sendmoor.so"}})
      ASSERT_TRUE(library->Open(std::string(VISTREL_PROGRAM_DIR) + "/" + name)) << library->Error();
  }
  void TearDown() override {
    sendquay_.Close();
    transfer_.Close();
    sendmoor_.Close();
    quay_.reset();
    kestavo_.reset();
    youtube_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string folder_;
  std::unique_ptr<sendquay_test::TestPortal> quay_, kestavo_;
  std::unique_ptr<sendmoor_test::YoutubePortal> youtube_;
  vs::DynamicLibrary sendquay_, transfer_, sendmoor_;
};

TEST_F(SideBySideTest, EachLibraryAnswersThroughItsOwnHandle) {
  // Names exported alike are three different functions.
  for (const char* name : {"HttpTotalSize", "HttpSendedSize", "HttpConnectStatus"}) {
    void* a = sendquay_.Symbol(name);
    void* b = transfer_.Symbol(name);
    void* c = sendmoor_.Symbol(name);
    ASSERT_TRUE(a && b && c) << name;
    EXPECT_TRUE(a != b && b != c && a != c) << name;
  }
  EXPECT_NE(sendquay_.Symbol("HttpLogin"), sendmoor_.Symbol("HttpLogin"));

  // Logins in an order that would show a call landing in the wrong library.
  char moor_id[SENDMOOR_SHORT_TEXT] = "tube", moor_password[SENDMOOR_SHORT_TEXT] = "pw",
       moor_reply[SENDMOOR_SHORT_TEXT] = {};
  sendmoor_.Function<SendmoorLoginProc>("HttpLogin")(moor_id, moor_password, moor_reply);
  EXPECT_STREQ(moor_reply, "1");

  char16_t code[SENDQUAY_SHORT_TEXT] = {}, key[SENDQUAY_SHORT_TEXT] = {};
  sendquay_.Function<HttpLoginProc>("HttpLogin")(u"quay", u"pw", code, key);
  EXPECT_EQ(std::u16string(code), u"0");
  EXPECT_EQ(std::u16string(key), u"SESSIONKEY42");

  char kestavo_id[TRANSFER_LOGIN_TEXT] = "kest", kestavo_password[TRANSFER_LOGIN_TEXT] = "pw",
       kestavo_reply[TRANSFER_REPLY_TEXT] = {};
  using ConnectProc = int (*)(char*, char*, char*);
  transfer_.Function<ConnectProc>("HttpServerConnect")(kestavo_id, kestavo_password, kestavo_reply);
  EXPECT_EQ(std::string(kestavo_reply), kestavo_test::LoginReply(0));

  // Each portal saw exactly its own library's one login.
  EXPECT_EQ(quay_->Requests().size(), 1u);
  EXPECT_EQ(quay_->CountRequests("/ZlLoginRequest/ZlLoginRequest.asp"), 1u);
  EXPECT_EQ(kestavo_->Requests().size(), 1u);
  EXPECT_EQ(kestavo_->CountRequests(kestavo_test::kLoginPath), 1u);
  EXPECT_EQ(youtube_->portal().Requests().size(), 1u);
  EXPECT_EQ(youtube_->portal().CountRequests(sendmoor_test::kLoginPath), 1u);
}

}  // namespace
