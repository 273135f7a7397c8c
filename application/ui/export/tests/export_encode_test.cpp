// Exports of a small project made from generated media, through the encode
// driver of the progress page and the real engine: the position and the
// texts move while the file is encoded, the finished file appears under the
// output name only at the end and FFmpeg reads back the chosen settings, and
// a cancel stops the encode and leaves nothing under the output name (an
// existing file of that name is untouched), and so does an engine that ends
// or stalls short of the project's end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/run_program.h"
#include "engine_client/engine_objects.h"
#include "engine_client/tests/client_test_support.h"
#include "engine_client/tests/planted_class.h"
#include "engine_client/tests/recording_timeline_editor.h"
#include "engine_client/timeline_editor.h"
#include "export_test_media.h"
#include "ui/export/export_encode_driver.h"
#include "ui/export/export_options.h"
#include "ui/export/output_file_name.h"
#include "ui/export/partial_export_ledger.h"

using namespace client_test;
using namespace export_test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

class ExportEncode : public export_test::ExportMediaSuite {
 protected:
  void SetUp() override {
    out_ = fs::path(m.folder.path()) / "out";
    fs::create_directories(out_);
    // The ledger of exports under way is the test's own; a child export
    // keeps its parent's.
    if (!std::getenv("VISTREL_EXPORT_KILL_FOLDER"))
      setenv("XDG_CONFIG_HOME", (fs::path(m.folder.path()) / "config").c_str(), 1);
  }
  void Choose(const std::array<int, 6>& indexes) {
    for (std::size_t i = 0; i < indexes.size(); ++i) m.config.*ExportOptions()[i].index = indexes[i];
    m.config.m_strExportPath = MakeOutputFileName(out_.string(), GetExportFormatNames()[indexes[0]]);
  }

  fs::path out_;
};

TEST_F(ExportEncode, TheFileAppearsFinishedWithTheChosenSettingsWhileTheProgressMoves) {
  struct Case {
    std::array<int, 6> choice;
    const char* name;
    std::string streams;  // what ffprobe reads back
  };
  const Case cases[] = {
      {{0, 1, 3, 0, 1, 1}, "Output.WMV",
       "codec_name=wmv2\nwidth=176\nheight=132\nr_frame_rate=25/1\ncodec_name=wmav2\nsample_rate=44100\nchannels=2\n"},
      {{1, 0, 4, 1, 0, 0}, "Output.MP4",
       "codec_name=h264\nwidth=160\nheight=120\nr_frame_rate=30000/1001\ncodec_name=aac\nsample_rate=44100\nchannels=2\n"},
  };
  MakeProject(2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.choice);
    ASSERT_EQ(m.config.m_strExportPath, (out_ / c.name).string());
    CTimelineEditor encoder;
    ExportEncodeDriver driver(encoder);
    ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
    EXPECT_FALSE(fs::exists(m.config.m_strExportPath)) << "the output name is taken only when the file is complete";
    std::set<std::int32_t> positions;
    std::set<std::string> percents, remaining;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (driver.Tick(Now()) != ExportEncodeDriver::State::Done && driver.GetState() != ExportEncodeDriver::State::Failed &&
           Clock::now() < deadline) {
      if (driver.GetState() == ExportEncodeDriver::State::Encoding) {
        positions.insert(driver.Position());
        percents.insert(driver.PercentText());
        remaining.insert(driver.RemainingText(Now()));
        EXPECT_FALSE(fs::exists(m.config.m_strExportPath));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(driver.GetState(), ExportEncodeDriver::State::Done) << driver.Error();
    EXPECT_EQ(driver.PercentText(), "100.0 %");
    EXPECT_EQ(driver.Duration(), 4000);
    EXPECT_GE(positions.size(), 1u) << "no poll saw the encode under way";
    EXPECT_EQ(percents.size(), positions.size());
    EXPECT_FALSE(remaining.empty());
    EXPECT_EQ(Entries(out_).count(c.name), 1u);
    for (const std::string& name : Entries(out_)) EXPECT_EQ(name.find("partial"), std::string::npos) << name;
    EXPECT_EQ(Probe(m.config.m_strExportPath, "stream=codec_name,width,height,r_frame_rate", "-select_streams v") +
                  Probe(m.config.m_strExportPath, "stream=codec_name,sample_rate,channels", "-select_streams a"),
              c.streams);
    EXPECT_NEAR(std::stod(Probe(m.config.m_strExportPath, "format=duration").substr(9)), 4.0, 0.15);
  }
}

TEST_F(ExportEncode, CancelStopsTheEncodeAndLeavesTheOutputNameAsItWas) {
  MakeProject(120000);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "to a new name");
    fs::remove_all(out_);
    fs::create_directories(out_);
    Choose({1, 7, 5, 0, 4, 4});
    if (existing) std::ofstream(m.config.m_strExportPath) << "the user's earlier export";
    CTimelineEditor encoder;
    ExportEncodeDriver driver(encoder);
    ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (driver.Tick(Now()) != ExportEncodeDriver::State::Encoding && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(driver.GetState(), ExportEncodeDriver::State::Encoding);
    ASSERT_LT(driver.Position(), driver.Duration());
    const auto before = Clock::now();
    driver.Cancel();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before).count();
    std::printf("cancel took %lld ms\n", static_cast<long long>(took));
    EXPECT_EQ(driver.GetState(), ExportEncodeDriver::State::Cancelled);
    const std::int32_t stopped = encoder.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(encoder.GetPosition(), stopped) << "the encoder still runs";
    if (existing) {
      EXPECT_EQ(Entries(out_), std::set<std::string>{"Output.MP4"});
      std::stringstream kept;
      kept << std::ifstream(m.config.m_strExportPath).rdbuf();
      EXPECT_EQ(kept.str(), "the user's earlier export");
    } else {
      EXPECT_TRUE(Entries(out_).empty());
    }
  }
}

// An engine that says it is done, or whose position stays put, before the
// project's end: the real engine encodes behind a stand-in that forces what
// it answers from a moment on. The export fails with a message that says
// how far it got, the encoder is stopped and no file is left under the
// output name (the user's earlier file of that name is untouched).
TEST_F(ExportEncode, AnEncodeEndingOrStallingShortOfTheEndFailsWithAMessageAndLeavesNothing) {
  struct Case {
    const char* name;
    bool started;                      // forced once the encode is under way (else from the start)
    std::map<std::string, LONG> says;  // what the engine answers from then on
    const char* message;
  };
  const LONG at = 1500;
  const Case cases[] = {
      {"the engine ends under way", true, {{"get_GraphState", ENGINE_STATUS_COMPLETE}, {"get_CurrentPosition", at}},
       "The encoder ended at 01.2 % of the video, before the project's end."},
      {"the engine ends before any picture", false, {{"get_GraphState", ENGINE_STATUS_COMPLETE}, {"get_CurrentPosition", 0}},
       "The encoder ended at 00.0 % of the video, before the project's end."},
      {"the position stays put under way", true, {{"get_GraphState", ENGINE_STATUS_IDLE}, {"get_CurrentPosition", at}},
       "The encoder made no progress for 1 s, at 01.2 % of the video."},
      {"no position ever", false, {{"get_GraphState", ENGINE_STATUS_IDLE}, {"get_CurrentPosition", 0}},
       "The encoder made no progress for 1 s, at 00.0 % of the video."},
  };
  MakeProject(120000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out_);
    fs::create_directories(out_);
    Choose({1, 7, 5, 0, 4, 4});
    std::ofstream(m.config.m_strExportPath) << "the user's earlier export";
    auto engine = RecordingTimelineEditor::Make(
        engine_client::CreateEngineObject<ITimelineEditor>(engine_client::kTimelineEditorProgId));
    CTimelineEditor encoder{ComPtr<ITimelineEditor>(engine.Get())};
    ExportEncodeDriver driver(encoder);
    // The short limit only from the moment the engine misbehaves: a busy
    // machine may take longer than that for the first picture.
    if (!c.started) {
      engine->forced = c.says;
      driver.SetStallLimit(std::chrono::seconds(1));
    }
    ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (driver.Tick(Now()) != ExportEncodeDriver::State::Failed && driver.GetState() != ExportEncodeDriver::State::Done &&
           Clock::now() < deadline) {
      if (c.started && engine->forced.empty() && driver.GetState() == ExportEncodeDriver::State::Encoding) {
        engine->forced = c.says;
        driver.SetStallLimit(std::chrono::seconds(1));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(driver.GetState(), ExportEncodeDriver::State::Failed) << "the driver still waits for the end";
    EXPECT_EQ(driver.Error(), std::string(c.message) + " The unfinished file was removed.");
    EXPECT_FALSE(engine->CallsTo("Stop").empty()) << "the encoder was left running";
    EXPECT_EQ(Entries(out_), std::set<std::string>{"Output.MP4"});
    std::stringstream kept;
    kept << std::ifstream(m.config.m_strExportPath).rdbuf();
    EXPECT_EQ(kept.str(), "the user's earlier export");
  }
}

// The child's half of the disk-full test: under a file-size limit that the
// export outgrows (the disk "fills" at 16 KiB), the encode must end as
// failed with a message, its partial file removed and the user's earlier
// file of the output's name untouched. Run only by the parent below.
TEST_F(ExportEncode, DISABLED_ChildExportUnderAFileSizeLimit) {
  const char* format = std::getenv("VISTREL_EXPORT_CHILD_FORMAT");
  ASSERT_NE(format, nullptr);
  MakeProject(2000);
  Choose({std::atoi(format), 7, 5, 0, 4, 4});
  std::ofstream(m.config.m_strExportPath) << "the user's earlier export";
  // Past the limit a write fails with EFBIG instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{16 * 1024, 16 * 1024};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  CTimelineEditor encoder;
  ExportEncodeDriver driver(encoder);
  ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (driver.Tick(Now()) != ExportEncodeDriver::State::Done && driver.GetState() != ExportEncodeDriver::State::Failed &&
         Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(driver.GetState(), ExportEncodeDriver::State::Failed) << "a truncated file was taken as finished";
  std::printf("export failed: %s\n", driver.Error().c_str());
  EXPECT_NE(driver.Error().find("Writing the video into " + out_.string() + " failed"), std::string::npos);
  EXPECT_EQ(Entries(out_), std::set<std::string>{fs::path(m.config.m_strExportPath).filename().string()});
  std::stringstream kept;
  kept << std::ifstream(m.config.m_strExportPath).rdbuf();
  EXPECT_EQ(kept.str(), "the user's earlier export");
}

// A disk that fills during the encode, as a file-size limit (setrlimit
// RLIMIT_FSIZE) in a child process of this test program, for both formats.
TEST_F(ExportEncode, ADiskFillingDuringTheEncodeEndsItWithAMessageAndLosesNothing) {
  for (const char* format : {"0", "1"}) {
    SCOPED_TRACE(std::string("format ") + format);
    const std::string command = "VISTREL_EXPORT_CHILD_FORMAT=" + std::string(format) +
                                " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_also_run_disabled_tests --gtest_filter=ExportEncode.DISABLED_ChildExportUnderAFileSizeLimit 2>&1";
    std::string out;
    EXPECT_TRUE(vs::testing::RunCommand(command, &out)) << out;
    EXPECT_NE(out.find("export failed: Writing the video"), std::string::npos) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  }
}

// The child's half of the killed-export test: an MP4 export of a long
// project into the folder the parent names, reported once under way and
// kept going until the parent kills this process.
TEST_F(ExportEncode, DISABLED_ChildExportUntilKilled) {
  const char* folder = std::getenv("VISTREL_EXPORT_KILL_FOLDER");
  ASSERT_NE(folder, nullptr);
  out_ = folder;
  MakeProject(120000);
  Choose({1, 7, 5, 0, 4, 4});
  CTimelineEditor encoder;
  ExportEncodeDriver driver(encoder);
  ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  bool told = false;
  while (Clock::now() < deadline) {
    const ExportEncodeDriver::State state = driver.Tick(Now());
    ASSERT_TRUE(state == ExportEncodeDriver::State::Starting || state == ExportEncodeDriver::State::Encoding)
        << driver.Error();
    if (!told && state == ExportEncodeDriver::State::Encoding) {
      std::printf("encoding %s\n", driver.PartialPath().c_str());
      std::fflush(stdout);
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// An MP4 export killed on the way (kill -9 of its process) leaves its
// partial file and the writer's hidden work file; the next export removes
// both, takes the first partial name again, and touches nothing else.
TEST_F(ExportEncode, AKilledExportsLeftoversGoWithTheNextExport) {
  std::ofstream(out_ / "Holiday.partial.MP4") << "the user's";
  std::ofstream(out_ / "Output.partial1.MP4") << "the user's";
  const vs::RunningProgram child =
      vs::StartProgramWithOutput({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                  "--gtest_filter=ExportEncode.DISABLED_ChildExportUntilKilled"},
                                 {"VISTREL_EXPORT_KILL_FOLDER=" + out_.string()});
  ASSERT_GT(child.pid, 0);
  std::FILE* from = fdopen(child.output, "r");
  std::string output;
  const std::string partial = vs::ReadUntilMarker(from, "encoding ", &output);
  // The writer's work file, once it holds some of the video.
  std::string work;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!partial.empty() && work.empty() && Clock::now() < deadline) {
    for (const std::string& name : Entries(out_)) {
      std::error_code ec;
      if (name.rfind(".boxwright-", 0) == 0 && fs::file_size(out_ / name, ec) > 0) work = name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Cleaning up after a dead export of the same folder leaves the running
  // export alone: its writer holds its work file.
  const std::string other = (out_ / "Other.partial.MP4").string();
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) {
    const int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    _exit(fd >= 0 && PartialExportLedger().Add(other, fd) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(dead, &status, 0), dead);
  EXPECT_EQ(PartialExportLedger().RemoveStale(), std::vector<std::string>{other});
  EXPECT_TRUE(work.empty() || fs::exists(out_ / work)) << "a live export's work file was removed";
  kill(child.pid, SIGKILL);
  waitpid(child.pid, &status, 0);
  std::fclose(from);
  ASSERT_EQ(partial, (out_ / "Output.partial.MP4").string()) << output;
  ASSERT_FALSE(work.empty()) << "no work file of the writer appeared";
  EXPECT_EQ(Entries(out_), (std::set<std::string>{"Holiday.partial.MP4", "Output.partial.MP4", "Output.partial1.MP4",
                                                  work}));

  MakeProject(2000);
  Choose({1, 7, 5, 0, 4, 4});
  ASSERT_EQ(m.config.m_strExportPath, (out_ / "Output.MP4").string());
  CTimelineEditor encoder;
  ExportEncodeDriver driver(encoder);
  ASSERT_TRUE(driver.Start(m.config)) << driver.Error();
  EXPECT_EQ(driver.PartialPath(), partial) << "the killed export's partial name is free again";
  EXPECT_FALSE(fs::exists(out_ / work));
  const auto end = Clock::now() + std::chrono::seconds(120);
  while (driver.Tick(Now()) != ExportEncodeDriver::State::Done && driver.GetState() != ExportEncodeDriver::State::Failed &&
         Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(driver.GetState(), ExportEncodeDriver::State::Done) << driver.Error();
  EXPECT_EQ(Entries(out_), (std::set<std::string>{"Holiday.partial.MP4", "Output.MP4", "Output.partial1.MP4"}));
  std::stringstream kept;
  kept << std::ifstream(out_ / "Holiday.partial.MP4").rdbuf();
  EXPECT_EQ(kept.str(), "the user's");
}

// The H.264 encoder's class registered to a stand-in module that cannot be
// loaded: the export fails before anything is encoded, its message names the
// step that failed, and the log holds that step's line and its cause.
TEST_F(ExportEncode, AnEncoderThatCannotBeLoadedNamesTheFailedStepAndTheLogHoldsItsCause) {
  const client_test::PlantedClass planted("Varnoth AVC Encoder",
                                          fs::path(m.folder.path()) / "planted" / "VarnothEncoders.so");
  ASSERT_TRUE(planted.Planted()) << "the H.264 encoder is not registered";
  MakeProject(2000);
  Choose({1, 0, 4, 1, 0, 0});
  vs::LogCapture log;
  CTimelineEditor encoder;
  ExportEncodeDriver driver(encoder);
  EXPECT_FALSE(driver.Start(m.config));
  EXPECT_EQ(driver.GetState(), ExportEncodeDriver::State::Failed);
  EXPECT_EQ(driver.Error(),
            "The project could not be prepared for encoding. MP4 output: the H.264 encoder cannot be created "
            "(0x800401F9).");
  const std::string text = log.Text();
  EXPECT_NE(text.find("[error] com: the server " + planted.Module().string() + " cannot be loaded: "), std::string::npos)
      << text;
  EXPECT_NE(text.find("[error] output: MP4 output: the H.264 encoder cannot be created (0x800401F9)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[error] export: " + driver.Error() + "\n"), std::string::npos) << text;
  EXPECT_TRUE(Entries(out_).empty()) << "a file was left";
}

}  // namespace
