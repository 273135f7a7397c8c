// What the first portal's client tests share: a private folder, the loopback
// portal with its TLS login service, a settings file naming both for
// Sendquay.so (loaded from the program folder as the editor loads it), and a
// client made the way the holder makes it.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "portalupload/tests/test_portal.h"
#include "upload/zelvano_upload.h"

namespace zelvano_test {

inline constexpr const char* kLoginPath = "/ZlLoginRequest/ZlLoginRequest.asp";
inline constexpr const char* kFolderPath = "/common/movie/getMyQBBSInfo.asp";
inline constexpr const char* kCategoryPath = "/common/movie/getMovieCategoryInfo.asp";
inline constexpr const char* kTargetPath = "/Q/uploadSMovieProgressId.asp";
inline constexpr const char* kUploadPath = "/recv";
inline constexpr const char* kPostPath = "/Service/Movie/QsMovieVarnothWrite.asp";
// What the tests' play-time reader answers for every file.
inline constexpr std::int32_t kPlayTimeMs = 61999;

class ZelvanoPortalTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file and names it in VISTREL_SENDQUAY_SETTINGS;
  // overrides are "section.key" -> value (an empty value drops the key).
  void WriteSettings(const std::map<std::string, std::string>& overrides = {});
  UploadClientSetup Setup(const std::string& program_folder = VISTREL_PROGRAM_DIR) const;
  CZelvanoUpload& Client();
  // A file of the given size with varied bytes.
  std::string MakeFile(const std::string& name, std::size_t size) const;
  static std::string ReadFile(const std::string& path);

  // Polls the progress as the page does until it is complete or failed;
  // the last value (or -2 when the limit ran out first).
  int FollowUpload(CZelvanoUpload& client, std::chrono::milliseconds limit);

  std::string folder_;
  std::unique_ptr<sendquay_test::TestPortal> portal_;
  std::unique_ptr<CZelvanoUpload> client_;
};

// The form post's body as key -> value, values decoded.
std::map<std::string, std::string> DecodeForm(const std::string& body);
// The file part's bytes of a recorded multipart body.
std::string FilePart(const std::string& multipart_body);
std::string Sha256Hex(const std::string& bytes);

}  // namespace zelvano_test
