// Transfer.so loaded from the program folder the way the editor loads it
// (dlopen by path, RTLD_LOCAL, the seven exports bound by name), a private
// temporary folder, and a loopback second portal over TLS with its settings.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kestavo_test_portal.h"
#include "portalupload/tests/guarded_buffer.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/transfer.h"
#include "portalupload/transfer_binding.h"

namespace kestavo_test {

using ByteBuffer = portal_test::TextBuffer;

class TransferTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Transfer.so with all seven exports bound.
  static const TransferEntryPoints& Lib();

  std::string Login(const std::string& id, const std::string& password);
  std::string Categories(const std::string& id);
  // A record with every text field filled and the file's name and path.
  KestavoUploadRecord Record(const std::string& path) const;
  std::string MakeFile(const std::string& name, std::size_t size) const;
  // Waits until the upload is confirmed or has failed.
  bool WaitForEnd(std::chrono::milliseconds limit);

  std::string folder_;
  std::unique_ptr<sendquay_test::TestPortal> portal_;
};

}  // namespace kestavo_test
