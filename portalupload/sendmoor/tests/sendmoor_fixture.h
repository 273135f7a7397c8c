// Sendmoor.so loaded from the program folder the way the editor loads it
// (dlopen by path, exports bound by name), a private folder, the loopback
// video site and a settings file naming it.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/dynlib.h"
#include "portalupload/sendmoor.h"
#include "portalupload/tests/guarded_buffer.h"
#include "youtube_portal.h"

namespace sendmoor_test {

struct SendmoorLibrary {
  vs::DynamicLibrary library;
  SendmoorLoginProc HttpLogin = nullptr;
  SendmoorCategoryProc HttpCategory = nullptr;
  SendmoorUploadProc HttpUpload = nullptr;
  SendmoorCounterProc HttpTotalSize = nullptr;
  SendmoorCounterProc HttpSendedSize = nullptr;
  SendmoorCounterProc HttpConnectStatus = nullptr;
  SendmoorCounterProc HttpUploadCancel = nullptr;
  SendmoorReplyProc HttpUploadReturn = nullptr;

  // Loads and binds all eight; false (with the reason) when any is missing.
  bool Load(const std::string& path, std::string* error);
};

using CharBuffer = portal_test::TextBuffer;

class SendmoorTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  static SendmoorLibrary& Lib();
  // Writes the settings (network overrides) and exports their path.
  void WriteSettings(const std::map<std::string, std::string>& network = {});
  std::string MakeFile(const std::string& name, std::size_t size) const;
  static std::string ReadFile(const std::string& path);
  // The login's reply text.
  std::string Login(const std::string& id = "tester", const std::string& password = "pass word&1");
  // Starts an upload of path with fixed fields.
  void StartUpload(const std::string& path);
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
  std::string UploadReturn();

  std::string folder_;
  std::unique_ptr<YoutubePortal> site_;
};

}  // namespace sendmoor_test
