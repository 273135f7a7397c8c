// The engine as its editor client drives it, knowing only the component
// interface: TimelineEditor created by ProgID from the registry, a project of
// three generated clips with two crossfades, music under a volume envelope, a
// picture overlay and a caption; previewed into a video window (run, pause,
// seek, positions, volume, balance, the status word from graph events) and
// encoded to WMV and MP4 by polling the position against the duration. The
// files are checked with FFmpeg's own tools.
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <ios>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "com/bstr.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "interfaces/timeline_editor.h"
#include "registry/scoped_registry.h"
#include "testing/graph_testing.h"
#include "win/ui_testing.h"
#include "win/video_window.h"
#include "testing/module_registration.h"

namespace {
namespace fs = std::filesystem;
using vs::testing::Probe;
using vs::testing::ProbeNumber;
using vs::testing::RunCommand;

constexpr GUID kFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");
constexpr UINT kGraphEventMessage = 0x0400 + 1000;
constexpr LONG kStatusIdle = 256, kStatusComplete = 512;
constexpr LONG kProjectLength = 8000;
// Far above what a busy machine needs: these limits only catch a hang.
constexpr int kNoHangMs = 60000;

bool Make(const std::string& arguments) {
  return RunCommand("ffmpeg -nostdin -loglevel error -y " + arguments + " 2>&1", nullptr);
}

// The window that hears the graph's events and, like the editor's player,
// reads the status word after handling them.
class EventWindow : public CWnd {
 public:
  ITimelineEditor* editor = nullptr;
  LONG last_status = 0;
  int events = 0;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kGraphEventMessage && editor) {
      INT handled = 0;
      editor->HandleMediaEvent(0, &handled);
      editor->get_GraphState(&last_status);
      ++events;
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

class TimelineEditorClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registry_ = new vs::ScopedRegistry;
    for (const char* module : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so", "Glyphora.so"})
      ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
    dir_ = registry_->Folder().File("media");
    fs::create_directories(dir_);
    const std::string tone = " -f lavfi -i sine=f=%d:d=3:r=44100 -ac 2 -shortest ";
    auto clip = [&](const char* source, int frequency, const char* codecs, const char* name) {
      char audio[128];
      std::snprintf(audio, sizeof audio, tone.c_str(), frequency);
      return Make(std::string("-f lavfi -i ") + source + "=s=320x240:r=15:d=3" + audio + codecs + " '" +
                  (dir_ / name).string() + "'");
    };
    ASSERT_TRUE(clip("testsrc2", 440, "-c:v libx264 -g 15 -c:a aac", "clip0.mp4"));
    ASSERT_TRUE(clip("smptebars", 660, "-c:v libx264 -g 15 -c:a aac", "clip1.mp4"));
    ASSERT_TRUE(clip("testsrc", 550, "-c:v mpeg4 -c:a libmp3lame", "clip2.avi"));
    ASSERT_TRUE(
        Make("-f lavfi -i sine=f=880:d=8:r=44100 -ac 2 -c:a libmp3lame '" + (dir_ / "music.mp3").string() + "'"));
    ASSERT_TRUE(Make("-f lavfi -i color=c=white:s=64x48 -frames:v 1 '" + (dir_ / "picture.png").string() + "'"));
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }

  void SetUp() override {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Vidrune.TimelineEditor", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITimelineEditor, editor_.PutVoid()), S_OK);
  }

  std::string Media(const char* name) const { return (dir_ / name).string(); }

  // The engine client's reset road.
  void Reset() {
    INT r = 0;
    editor_->pv_Close();
    ASSERT_EQ(editor_->DeleteTimelineParam(&r), S_OK);
    ASSERT_EQ(editor_->ReleaseTimeline(&r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor_->InitSetting(&r), S_OK);
    ASSERT_EQ(r, 1);
  }

  // The settings of an output, then the project: clip j on video track j
  // (2.5 s apart, overlapping by 0.5 s) with its sound on audio track j, the
  // crossfades on tracks 1 and 2, music on audio track 3 at half volume, a
  // caption over the first clip and a white picture over the second.
  void Describe(const std::string& output, const char* video_codec, LONG preview_mode) {
    INT r = 0;
    LONG l = 0;
    editor_->put_VideoKBitrate(600);
    editor_->put_AudioKBitrate(64);
    editor_->put_SecondsPerKeyframe(1);
    ASSERT_EQ(editor_->SetVideoEncoder(vs::Bstr(video_codec).Get(), &r), S_OK);
    editor_->put_PreviewMode(preview_mode);
    ASSERT_EQ(editor_->InitEncoding(vs::Bstr(output).Get(), 15.0, 320, 240, 44100, 2, 16, 90, &r), S_OK);
    ASSERT_EQ(r, 1);
    const char* clips[] = {"clip0.mp4", "clip1.mp4", "clip2.avi"};
    for (int j = 0; j < 3; ++j) {
      const int start = 2500 * j;
      ASSERT_EQ(
          editor_->AddVideoSourceFile(vs::Bstr(Media(clips[j])).Get(), 0, j, 0, 0, 3000, start, start + 3000, 0, 0, &r),
          S_OK);
      ASSERT_EQ(r, 1) << clips[j];
      ASSERT_EQ(editor_->AddAudioSourceFile(vs::Bstr(Media(clips[j])).Get(), 0, j, 0, 0, 3000, start, start + 3000, &r),
                S_OK);
      ASSERT_EQ(r, 1) << clips[j];
    }
    ASSERT_EQ(editor_->AddAudioSourceFile(vs::Bstr(Media("music.mp3")).Get(), 0, 3, 0, 0, kProjectLength, 0,
                                          kProjectLength, &r),
              S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor_->AddEffect(0, 1, 0, 3, 0, kProjectLength, 1001, 0, vs::Bstr("").Get(), 0, 0.5, 0, 0, 0, 0, &l),
              S_OK);
    ASSERT_EQ(l, 1);
    ASSERT_EQ(editor_->AddTransition(0, 0, 1, 2, 2500, 3000, &kFade, vs::Bstr("").Get(), 0.0, &l), S_OK);
    ASSERT_EQ(l, 1);
    ASSERT_EQ(editor_->AddTransition(1, 0, 2, 2, 5000, 5500, &kFade, vs::Bstr("").Get(), 0.0, &l), S_OK);
    ASSERT_EQ(l, 1);
    ASSERT_EQ(editor_->AddGlyphora(0, 0, 0, 0, 2500, 1000, vs::Bstr("Arial").Get(), 40, 0xFFFFFF, 1, 0, 0xFF00FF,
                                   0xFF00FF, 160, 200, 0, 0, 0, 0, vs::Bstr("Vistrel").Get(), &l),
              S_OK);
    ASSERT_EQ(l, 1);
    // The picture on its own track, laid into a small rectangle over the
    // tracks below by the picture-in-picture compositor.
    ASSERT_EQ(editor_->AddVideoSourceFile(vs::Bstr(Media("picture.png")).Get(), 0, 3, 0, 0, 2000, 3000, 5000, 0, 0, &r),
              S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor_->AddPIP(2, 0, 3, 2, 3000, 5000, 0, 0, 320, 240, 16, 16, 80, 64, &l), S_OK);
    ASSERT_EQ(l, 1);
  }

  // Runs an encode as the editor does: Run, then poll the position against
  // the duration until they meet (or far more time passes than a busy
  // machine needs), then Stop.
  void Encode() {
    INT r = 0;
    LONG duration = 0, position = -1;
    ASSERT_EQ(editor_->get_Duration(&duration), S_OK);
    ASSERT_EQ(duration, kProjectLength);
    ASSERT_EQ(editor_->Run(&r), S_OK);
    ASSERT_EQ(r, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kNoHangMs);
    while (std::chrono::steady_clock::now() < deadline) {
      editor_->get_CurrentPosition(&position);
      if (position >= duration) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(position, duration);
    ASSERT_EQ(editor_->Stop(&r), S_OK);
    EXPECT_EQ(r, 1);
  }

  static void ExpectPlayable(const std::string& path, const char* video_codec, const char* audio_codec) {
    ASSERT_TRUE(fs::exists(path)) << path;
    std::string errors;
    EXPECT_TRUE(RunCommand("ffmpeg -v error -xerror -i '" + path + "' -f null - 2>&1", &errors)) << errors;
    EXPECT_TRUE(errors.empty()) << errors;
    const std::string video =
        Probe(path, "-select_streams v -show_entries stream=codec_name,width,height,avg_frame_rate");
    EXPECT_NE(video.find(std::string("codec_name=") + video_codec), std::string::npos) << video;
    EXPECT_EQ(ProbeNumber(video, "width"), 320) << video;
    EXPECT_EQ(ProbeNumber(video, "height"), 240) << video;
    EXPECT_NEAR(ProbeNumber(video, "avg_frame_rate"), 15.0, 0.5) << video;
    const std::string audio = Probe(path, "-select_streams a -show_entries stream=codec_name,channels");
    EXPECT_NE(audio.find(std::string("codec_name=") + audio_codec), std::string::npos) << audio;
    EXPECT_EQ(ProbeNumber(audio, "channels"), 2) << audio;
    const std::string format = Probe(path, "-show_entries format=duration");
    EXPECT_NEAR(ProbeNumber(format, "duration"), kProjectLength / 1000.0, 0.2) << format;
  }

  static inline vs::ScopedRegistry* registry_ = nullptr;
  static inline fs::path dir_;
  ComPtr<ITimelineEditor> editor_;
};

// White where the picture overlay sits (the surface's pixels are exact).
bool IsWhite(std::uint32_t argb) { return (argb & 0xFFFFFF) == 0xFFFFFF; }

TEST_F(TimelineEditorClient, PreviewsTheProjectIntoAVideoWindow) {
  vs::testing::StartHeadlessUi();
  EventWindow events;
  ASSERT_TRUE(events.CreateEx(0, "", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  events.editor = editor_.Get();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  CVideoWindow video;
  ASSERT_TRUE(video.Create(RECT{0, 0, 320, 240}, &frame, 1));

  Reset();
  Describe(Media("unused.wmv"), "WMV2", 1);
  INT r = 0;
  LONG value = 0;
  ASSERT_EQ(editor_->SetTimeline(&r), S_OK);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(editor_->SetPreview(&r), S_OK);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(editor_->SetVideoWnd(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(video.m_hWnd)), &r), S_OK);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(editor_->SetVidWndPosition(0, 0, 320, 240, &r), S_OK);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(editor_->SetMediaEvent(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(events.m_hWnd)), &r), S_OK);
  ASSERT_EQ(r, 1);
  editor_->get_Duration(&value);
  EXPECT_EQ(value, kProjectLength);
  editor_->get_GraphState(&value);
  EXPECT_EQ(value, kStatusIdle);

  // Volume and balance reach the sound renderer.
  editor_->put_Volume(50);
  editor_->get_Volume(&value);
  EXPECT_EQ(value, 50);
  editor_->put_Balance(2000);
  editor_->get_Balance(&value);
  EXPECT_EQ(value, 2000);
  LONG muted = 0;
  ASSERT_EQ(editor_->SoundOff(&muted), S_OK);
  EXPECT_EQ(muted, 1);
  editor_->get_Volume(&value);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(editor_->SoundOn(&muted), S_OK);
  editor_->get_Volume(&value);
  EXPECT_EQ(value, 50);

  // Play, then pause: the position holds.
  auto surface = video.Surface();
  ASSERT_EQ(editor_->Run(&r), S_OK);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(editor_->Run(&r), S_OK);
  EXPECT_EQ(r, 0);  // already running
  EXPECT_TRUE(surface->WaitForCount(5, kNoHangMs));
  ASSERT_EQ(editor_->Pause(&r), S_OK);
  ASSERT_EQ(r, 1);
  LONG held = 0, later = 0;
  editor_->get_CurrentPosition(&held);
  EXPECT_GT(held, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  editor_->get_CurrentPosition(&later);
  EXPECT_EQ(later, held);

  // A seek into the picture overlay shows it, exactly, while paused.
  const std::uint64_t shown = surface->PresentedCount();
  ASSERT_EQ(editor_->SetAbsolutePosition(4000, 0, &r), S_OK);
  ASSERT_EQ(r, 1);
  editor_->get_CurrentPosition(&value);
  EXPECT_NEAR(value, 4000, 70);
  // A frame already on its way before the seek may still be presented first,
  // so wait for the frames that follow until one from the new position shows.
  std::optional<vs::VideoFrame> picture;
  for (std::uint64_t next = shown + 1; next <= shown + 8; ++next) {
    ASSERT_TRUE(surface->WaitForCount(next, kNoHangMs));
    picture = surface->Latest();
    if (picture && picture->width == 320 && IsWhite(picture->pixels[30 * 320 + 40])) break;
  }
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 320);
  EXPECT_TRUE(IsWhite(picture->pixels[30 * 320 + 40])) << std::hex << picture->pixels[30 * 320 + 40];
  EXPECT_FALSE(IsWhite(picture->pixels[200 * 320 + 300]));

  // Play the last second to the end: the completion comes as a window
  // message and leaves the status word at complete.
  ASSERT_EQ(editor_->SetAbsolutePosition(kProjectLength - 1000, 0, &r), S_OK);
  ASSERT_EQ(editor_->Run(&r), S_OK);
  ASSERT_EQ(r, 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoHangMs);
  while (events.last_status != kStatusComplete && std::chrono::steady_clock::now() < deadline) {
    vs::testing::PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(events.last_status, kStatusComplete);
  EXPECT_GE(events.events, 1);
  editor_->get_GraphState(&value);
  EXPECT_EQ(value, kStatusComplete);
  editor_->get_CurrentPosition(&value);
  EXPECT_EQ(value, kProjectLength);
  ASSERT_EQ(editor_->Stop(&r), S_OK);
  EXPECT_EQ(r, 1);

  Reset();
  vs::testing::StopHeadlessUi();
}

TEST_F(TimelineEditorClient, EncodesTheProjectToWmvAndMp4) {
  struct Case {
    const char* file;
    const char* encoder;
    const char* video_codec;
    const char* audio_codec;
  } cases[] = {{"project.wmv", "WMV2", "wmv2", "wmav2"}, {"project.mp4", "H264", "h264", "aac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = Media(c.file);
    Reset();
    Describe(out, c.encoder, 0);
    INT r = 0;
    ASSERT_EQ(editor_->SetTimeline(&r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(std::string(c.encoder) == "H264" ? editor_->SetMP4Encoding(&r) : editor_->SetWMVEncoding(&r), S_OK);
    ASSERT_EQ(r, 1);
    Encode();
    Reset();  // the writer lets go of the file
    ExpectPlayable(out, c.video_codec, c.audio_codec);
  }
}

// Failures answer 0: outputs without a built timeline, a timeline whose
// output cannot be written.
TEST_F(TimelineEditorClient, FailedSetUpsAnswerZero) {
  INT r = 1;
  Reset();
  ASSERT_EQ(editor_->SetPreview(&r), S_OK);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(editor_->SetMP4Encoding(&r), S_OK);
  EXPECT_EQ(r, 0);
  ASSERT_EQ(editor_->SetWMVEncoding(&r), S_OK);
  EXPECT_EQ(r, 0);
  Describe(Media("no-such-folder/out.mp4"), "H264", 0);
  ASSERT_EQ(editor_->SetTimeline(&r), S_OK);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(editor_->SetMP4Encoding(&r), S_OK);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(fs::exists(Media("no-such-folder")));
  Reset();
}

// One file played on its own through the pv_ members: a movie, music and a
// picture; -1 once nothing is open.
TEST_F(TimelineEditorClient, PlaysSingleFilesInAPlayWindow) {
  std::shared_ptr<vs::VideoSurface> surface;
  HWND window = vs::CreateDetachedVideoSurface(&surface);
  const LONG handle = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(window));
  struct Case {
    const char* file;
    LONG duration;
    bool video;
  } cases[] = {{"clip0.mp4", 3000, true}, {"music.mp3", 8000, false}, {"picture.png", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(editor_->pv_Open(vs::Bstr(Media(c.file)).Get(), handle, 0, 0), S_OK);
    LONG value = -1;
    ASSERT_EQ(editor_->pv_GetDuration(&value), S_OK);
    EXPECT_NEAR(value, c.duration, 60);
    ASSERT_EQ(editor_->pv_GetPeriod(&value), S_OK);
    EXPECT_NEAR(value, c.duration, 60);
    EXPECT_EQ(editor_->pv_SetWndPosition(0, 0, 160, 120), S_OK);
    EXPECT_EQ(editor_->pv_SetVisible(1), S_OK);
    ASSERT_EQ(editor_->pv_SetVolume(50), S_OK);
    INT volume = -1;
    ASSERT_EQ(editor_->pv_GetVolume(&volume), S_OK);
    if (c.video && c.duration == 0) {
      // A picture has no length to play; paused, it shows.
      const std::uint64_t shown = surface->PresentedCount();
      EXPECT_EQ(editor_->pv_Pause(), S_OK);
      EXPECT_TRUE(surface->WaitForCount(shown + 1, kNoHangMs));
      continue;
    }
    EXPECT_EQ(volume, 50);
    // A window inside the file: positions count from its start.
    ASSERT_EQ(editor_->pv_SetPeriod(1000, 2500), S_OK);
    ASSERT_EQ(editor_->pv_GetPeriod(&value), S_OK);
    EXPECT_EQ(value, 1500);
    ASSERT_EQ(editor_->pv_GetCurPosition(&value), S_OK);
    EXPECT_EQ(value, 0);
    const std::uint64_t shown = surface->PresentedCount();
    ASSERT_EQ(editor_->pv_Run(), S_OK);
    // Until it has played a little (however slow the machine), then pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoHangMs);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_EQ(editor_->pv_GetCurPosition(&value), S_OK);
    } while (value == 0 && std::chrono::steady_clock::now() < until);
    if (c.video) {
      EXPECT_TRUE(surface->WaitForCount(shown + 1, kNoHangMs));
    }
    ASSERT_EQ(editor_->pv_Pause(), S_OK);
    ASSERT_EQ(editor_->pv_GetCurPosition(&value), S_OK);
    EXPECT_GT(value, 0);
    EXPECT_LE(value, 1500) << "never past the window's end";
    // Past the window's end: clamped to it, and the preview then pauses.
    ASSERT_EQ(editor_->pv_SetPosition(99999), S_OK);
    ASSERT_EQ(editor_->pv_GetCurPosition(&value), S_OK);
    EXPECT_EQ(value, 1500);
    EXPECT_EQ(editor_->pv_Run(), S_OK);  // at the end: does not start
    EXPECT_EQ(editor_->UpdateStatus(), S_OK);
    ASSERT_EQ(editor_->pv_Stop(), S_OK);
    ASSERT_EQ(editor_->pv_GetCurPosition(&value), S_OK);
    EXPECT_EQ(value, 0);
  }
  EXPECT_EQ(editor_->pv_Close(), S_OK);
  LONG value = 0;
  EXPECT_EQ(editor_->pv_Run(), kPreviewNotOpen);
  EXPECT_EQ(editor_->pv_GetCurPosition(&value), kPreviewNotOpen);
  EXPECT_EQ(editor_->pv_SetPosition(0), kPreviewNotOpen);
  EXPECT_EQ(editor_->pv_GetDuration(&value), kPreviewNotOpen);
  EXPECT_EQ(editor_->pv_Open(vs::Bstr(Media("no-such-file.mp4")).Get(), handle, 0, 0), kPreviewNotOpen);
  vs::DetachVideoSurface(window);
}

}  // namespace
