/*
 * Gives each test its own folder, portal and settings file, and wraps the library's C calls in
 * functions that take and return strings. The library itself is loaded once and shared by the
 * tests in the process, so its working object lives on from one test to the next. For that reason
 * SetUp writes the settings before a test logs in, and TearDown replaces the working object before
 * the portal is destroyed.
 */
#include "transfer_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "portalupload/tests/test_files.h"

namespace kestavo_test {

const TransferEntryPoints& TransferTest::Lib() {
  // Bound on first use and never deleted, so the entry points stay valid until the process ends. A
  // library that cannot be used aborts the run, as no test could go on without it.
  static TransferBinding* binding = [] {
    auto* bound = new TransferBinding;
    if (!bound->Bind(std::string(VISTREL_PROGRAM_DIR) + "/Transfer.so") || !bound->Entry().Complete()) {
      ADD_FAILURE() << "cannot use Transfer.so: " << bound->Error() << bound->Missing();
      std::abort();
    }
    return bound;
  }();
  return binding->Entry();
}

void TransferTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "transfer-test-XXXXXX").string();
  // mkdtemp writes the final name over the XXXXXX, so folder_ can be set only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  portal_ = std::make_unique<sendquay_test::TestPortal>(folder_);
  UseKestavoRoutes(*portal_);
  // Comes after the portal is made, because the address and the certificate file are taken from
  // it.
  WriteTransferSettings(folder_, PortalAddress(*portal_), portal_->ca_file());
  Lib();
}

void TransferTest::TearDown() {
  // A new login ends any sender before the portal goes away.
  Lib().HttpUploadCancle();
  ::setenv("VISTREL_TRANSFER_SETTINGS", (folder_ + "/none.ini").c_str(), 1);
  ByteBuffer id(TRANSFER_LOGIN_TEXT), password(TRANSFER_LOGIN_TEXT), reply(TRANSFER_REPLY_TEXT);
  // This login is made only to let go of the old working object. The settings path names a file
  // that was never written, so the login has no portal to reach.
  Lib().HttpServerConnect(id.data(), password.data(), reply.data());
  portal_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TransferTest::Login(const std::string& id, const std::string& password) {
  ByteBuffer id_buffer(TRANSFER_LOGIN_TEXT), password_buffer(TRANSFER_LOGIN_TEXT), reply(TRANSFER_REPLY_TEXT);
  // Longer texts are cut, which keeps the buffer's last byte out of the copy.
  std::strncpy(id_buffer.data(), id.c_str(), TRANSFER_LOGIN_TEXT - 1);
  std::strncpy(password_buffer.data(), password.c_str(), TRANSFER_LOGIN_TEXT - 1);
  Lib().HttpServerConnect(id_buffer.data(), password_buffer.data(), reply.data());
  EXPECT_TRUE(reply.GuardIntact());
  return reply.Text();
}

std::string TransferTest::Categories(const std::string& id) {
  ByteBuffer id_buffer(TRANSFER_LOGIN_TEXT), reply(TRANSFER_REPLY_TEXT);
  std::strncpy(id_buffer.data(), id.c_str(), TRANSFER_LOGIN_TEXT - 1);
  Lib().HttpCateInfo(id_buffer.data(), reply.data());
  EXPECT_TRUE(reply.GuardIntact());
  return reply.Text();
}

KestavoUploadRecord TransferTest::Record(const std::string& path) const {
  KestavoUploadRecord record{};
  // The order is that of the record's fields, with the path last. The first two are the seed and
  // server that LoginReply gives by default, the server with its quotes.
  const char* texts[TRANSFER_FIELD_COUNT] = {"SEED-91",
                                             "\"vod7.kestavo.test\"",
                                             "제목 Title",
                                             "설명 & more",
                                             "10",
                                             "20",
                                             "1872",
                                             "448*336",
                                             "61000",
                                             "10002",
                                             "1",
                                             "n",
                                             "kestavo-upload.mp4",
                                             path.c_str()};
  for (int i = 0; i < TRANSFER_FIELD_COUNT; ++i) std::strncpy(record.field[i], texts[i], 259);
  return record;
}

std::string TransferTest::MakeFile(const std::string& name, std::size_t size) const {
  std::string path = folder_ + "/" + name;
  sendquay_test::WriteVariedFile(path, size);
  return path;
}

bool TransferTest::WaitForEnd(std::chrono::milliseconds limit) {
  return sendquay_test::WaitUntil(
      [] {
        int total = Lib().HttpTotalSize();
        // Before an upload starts both sizes may be 0, which must not pass for finished, hence the
        // check on the total. A cancelled upload meets neither condition and waits out the limit.
        return Lib().HttpConnectStatus() != 0 || (total > 0 && Lib().HttpSendedSize() >= total);
      },
      limit);
}

}  // namespace kestavo_test
