// What every library test needs: Sendquay.so loaded from the program folder
// the way the editor loads it (dlopen by path, exports bound by name), a
// private temporary folder, a loopback portal and a settings file for it.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "portalupload/sendquay.h"
#include "portalupload/sendquay_binding.h"
#include "guarded_buffer.h"
#include "test_portal.h"

namespace sendquay_test {

// The exports the tests call, bound as the editor binds them.
struct SendquayLibrary : SendquayEntryPoints {
  SendquayBinding binding;
  // Loads and binds all eleven; false (with the reason) when any is missing.
  bool Load(std::string* error);
};

using GuardedBuffer = portal_test::GuardedBuffer<char16_t>;

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);

class SendquayTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file pointing at the portal and exports its path;
  // overrides are "section.key" -> value and replace the defaults.
  void WriteSettings(const std::map<std::string, std::string>& overrides = {});
  bool write_log_path_ = true;  // false: the library picks its default place
  std::string LogText() const;
  // A file of the given size with varied content, in the temporary folder.
  std::string MakeFile(const std::string& name, std::size_t size) const;
  std::string ReadFile(const std::string& path) const;

  // Logs in with the default routes and checks the code.
  void LoginOk();
  // Waits until the upload's state leaves "running" as the editor sees it:
  // the counters stop moving or the status turns non-zero.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

  static SendquayLibrary& Lib();

  std::string folder_;
  std::string log_path_;
  std::string settings_path_;
  std::unique_ptr<TestPortal> portal_;
};

}  // namespace sendquay_test
