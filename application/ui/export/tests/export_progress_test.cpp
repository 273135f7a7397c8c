// The progress page's texts, and an export refused before the engine is
// asked for anything: a folder that cannot be written, no output chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_client/tests/client_on_recorder.h"
#include "ui/export/export_encode_driver.h"
#include "ui/export/export_progress_text.h"

namespace fs = std::filesystem;

namespace {

TEST(ExportProgressText, PercentAndTimeLeftReadAsThePageShowsThem) {
  struct Case {
    std::int64_t position, duration, elapsed;
    const char* percent;
    const char* remaining;
  };
  const Case cases[] = {
      {0, 10000, 0, "00.0 %", ""},             // nothing done: no estimate
      {53, 1000, 3, "05.3 %", "00:01:00"},     // 53 s left: above 30, the next minute
      {125, 1000, 100, "12.5 %", "00:12:00"},  // 700 s = 11:40, seconds above 30: next minute
      {500, 1000, 130, "50.0 %", "00:02:30"},  // 130 s = 2:10: the half minute
      {1, 3600, 1, "00.0 %", ""},              // per mille 0 yet: no estimate
      {1000, 1000, 42, "100.0 %", "00:00:30"},
      {2000, 1000, 42, "100.0 %", "00:00:30"},  // past the end counts as the end
      {10, 0, 5, "00.0 %", ""},                 // no length known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.duration));
    const int pm = ExportPerMille(c.position, c.duration);
    EXPECT_EQ(FormatExportPercent(pm), c.percent);
    EXPECT_EQ(FormatExportRemaining(c.elapsed, pm), c.remaining);
  }
  // 3599 s left: 59:59 rounds up into the next hour.
  EXPECT_EQ(FormatExportRemaining(3599, 500), "01:00:00");
  EXPECT_EQ(FormatExportRemaining(60 * 60 + 61, 500), "01:01:30");
}

class ExportRefused : public client_test::ClientOnRecorderTest {};

TEST_F(ExportRefused, AnUnwritableFolderOrNoOutputEndsWithAClearMessageAndNothingOnDisk) {
  const fs::path root = fs::path(m.folder.path());
  std::ofstream(root / "a-file") << "x";
  struct Case {
    const char* what;
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"a folder that is a file", (root / "a-file" / "Output.MP4").string(), "Cannot write into the folder"},
      {"a folder that does not exist", (root / "missing" / "Output.MP4").string(), "Cannot write into the folder"},
      {"no output chosen", "", "No output file was chosen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->calls.clear();
    m.config.m_strExportPath = c.path;
    ExportEncodeDriver driver(editor);
    EXPECT_FALSE(driver.Start(m.config));
    EXPECT_EQ(driver.GetState(), ExportEncodeDriver::State::Failed);
    EXPECT_EQ(driver.Error().rfind(c.message, 0), 0u) << driver.Error();
    if (!c.path.empty()) {
      EXPECT_NE(driver.Error().find(fs::path(c.path).parent_path().string()), std::string::npos);
    }
    EXPECT_TRUE(recorder->calls.empty()) << "the engine was asked to encode";
  }
  EXPECT_FALSE(fs::exists(root / "missing"));
}

}  // namespace
