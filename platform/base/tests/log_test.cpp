/*
 * Sends lines through the logging functions and checks what arrives at stderr, at a replacement
 * sink and in a LogCapture. Sinks last for a scope, while the threshold stays until it is set
 * again, so the test that raises it also puts it back.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Log, LinesGoToTheStandardErrorStreamWithLevelAndModule) {
  ::testing::internal::CaptureStderr();
  vs::LogError("output", "the %s cannot be created (0x%08X)", "H.264 encoder", 0x80040154u);
  vs::LogWarning("toolkit", "two\nlines\n");
  const std::string err = ::testing::internal::GetCapturedStderr();
  // One call gives one line: the newline inside the text becomes a space and the trailing one is
  // dropped.
  EXPECT_EQ(err,
            "[error] output: the H.264 encoder cannot be created (0x80040154)\n"
            "[warning] toolkit: two lines\n");
}

TEST(Log, ASinkTakesTheLinesInsteadAndTheOldOneComesBack) {
  std::vector<vs::LogLine> seen;
  ::testing::internal::CaptureStderr();
  {
    vs::ScopedLogSink sink([&](const vs::LogLine& line) { seen.push_back(line); });
    vs::LogInfo("media", "opened %d file", 1);
  }
  vs::LogInfo("media", "after");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, vs::LogLevel::Info);
  EXPECT_EQ(seen[0].module, "media");
  EXPECT_EQ(seen[0].text, "opened 1 file");
  EXPECT_EQ(err, "[info] media: after\n");
}

TEST(Log, LinesBelowTheThresholdAreDropped) {
  vs::LogCapture capture;
  // Keeps the lines off stderr; the capture still receives them, whether it was made before or
  // after the sink.
  vs::ScopedLogSink quiet([](const vs::LogLine&) {});
  const vs::LogLevel before = vs::LogThreshold();
  vs::SetLogThreshold(vs::LogLevel::Warning);
  vs::LogInfo("m", "dropped");
  vs::LogDebug("m", "dropped");
  vs::LogWarning("m", "kept");
  vs::SetLogThreshold(before);
  EXPECT_EQ(capture.Text(), "[warning] m: kept\n");
}

TEST(Log, ACaptureKeepsItsLevelAndOnlyItsOwnThreadWhenAskedTo) {
  vs::ScopedLogSink quiet([](const vs::LogLine&) {});
  vs::LogCapture everything;
  vs::LogCapture ownErrors(vs::LogLevel::Error, vs::LogCapture::Threads::Own);
  vs::LogError("m", "here");
  vs::LogWarning("m", "a warning here");
  std::thread([] { vs::LogError("m", "there"); }).join();
  // The warning fails this capture's level and "there" comes from another thread, so one line is
  // left. The unrestricted capture holds all three.
  EXPECT_EQ(ownErrors.Text(), "[error] m: here\n");
  EXPECT_EQ(everything.Lines().size(), 3u);
  everything.Clear();
  EXPECT_TRUE(everything.Lines().empty());
}

TEST(Log, ALongLineIsKeptWhole) {
  vs::ScopedLogSink quiet([](const vs::LogLine&) {});
  vs::LogCapture capture;
  // The finished text is 12 + 2000 + 6 = 2018 characters, so a fixed buffer of, say, 1024 would
  // cut it.
  const std::string path(2000, 'a');
  vs::LogError("media", "cannot open %s: gone", path.c_str());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, "cannot open " + path + ": gone");
}

}  // namespace
