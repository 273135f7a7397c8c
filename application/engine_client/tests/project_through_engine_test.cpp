// A project with every kind of clip, built with the model's own operations
// from generated media, saved, loaded and checked, then assembled through the
// engine client and encoded by the real engine (MP4 and WMV) or previewed into
// a headless video window. What the engine wrote is read back with FFmpeg's
// tools; what it showed is read from the window's video surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/atomic_file.h"
#include "client_test_support.h"
#include "engine_client/engine_media_probe.h"
#include "engine_client/timeline_editor.h"
#include "engine_media.h"
#include "files/project_file.h"
#include "testing/aborting_svg.h"
#include "win/ui_testing.h"
#include "win/video_window.h"

using namespace client_test;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kFrameRate = 15.0;
// The main track: opening title, red movie, blue photo, green movie, ending
// title, the two joints in the middle crossfaded (1 s, then 0.5 s).
constexpr std::int32_t kProjectMs = 9500;
constexpr std::int32_t kOpeningMiddle = 500, kFirstFadeMiddle = 3000, kPhotoAlone = 3850, kCaptionTime = 1750;
const Rgb kRed{192, 32, 32}, kBlue{32, 32, 192}, kGreen{32, 160, 32}, kGrey{128, 128, 128};
// The caption's centre, in the red movie's top-left quarter.
constexpr int kCaptionX = 80, kCaptionY = 60;
constexpr int kGreyEffect = 8;
// The titles: centred on the top-left corner of their rectangle, on a
// backdrop of their fill colour over the whole frame.
constexpr ClipRect kTitleRect{5000, 3000, 9000, 7000};
constexpr std::uint32_t kTitleFill = 0x604020;  // as 0xBBGGRR
const Rgb kTitleBackdrop{0x20, 0x40, 0x60};
// The logo in the bottom-right corner, over every main clip.
constexpr ClipRect kLogoRect{7500, 8000, 9800, 9800};
const Box kLogoBox{240, 192, 314, 236};

// The green movie is shown alone from 5 s, with the logo only until the
// first slot; then one overlay of every other kind, each alone in a slot of
// its own.
constexpr std::int32_t kGreenAlone = 5200, kFirstSlot = 5400, kSlotMs = 400, kOverlayMs = 300;
struct Overlay {
  const char* what;
  int type, subKind, category;
  ClipRect rect;
  // Where it draws in the frame, by its painter's rule; the rest of the
  // frame stays as it was.
  Box drawn;
};
const Overlay kOverlays[] = {
    {"title-style caption: a band on the middle row", CLIP_TYPE_TEXT, TEXT_SUBKIND_TITLE, TEXT_TITLE,
     {500, 500, 4500, 2500}, {0, 100, 320, 140}},
    {"balloon in its rectangle", CLIP_TYPE_TEXT, TEXT_SUBKIND_BALLOON, TEXT_BALLOON, {5500, 500, 9500, 3500},
     {176, 12, 304, 84}},
    // (The news picture covers the frame: its band lies at the bottom, the
    // captions hang from the rows of the entry, 186 and 218.)
    {"news band at the bottom", CLIP_TYPE_TEXT, TEXT_SUBKIND_NEWS, TEXT_NEWS, {}, {0, 170, 320, 240}},
    // (The caption beside the picture, 10 % of its height to the right.)
    {"action picture in its rectangle, its caption to the right", CLIP_TYPE_TEXT, TEXT_SUBKIND_ACTION, TEXT_ACTION,
     {500, 5500, 4500, 9500}, {16, 132, 260, 228}},
    {"frame over the whole picture", CLIP_TYPE_IMAGE, IMAGE_SUBKIND_FRAME, IMAGE_FRAME, {}, {0, 0, 320, 240}},
    {"animation over the whole picture", CLIP_TYPE_IMAGE, IMAGE_SUBKIND_ANI, IMAGE_ANI, {6000, 6000, 9000, 9000},
     {0, 0, 320, 240}},
    {"shape between its corners", CLIP_TYPE_IMAGE, IMAGE_SUBKIND_SHAPE, IMAGE_SHAPE, {3500, 3000, 6500, 7000},
     {112, 72, 208, 168}},
};
std::int32_t SlotMiddle(int i) { return kFirstSlot + i * kSlotMs + kOverlayMs / 2; }

class ProjectThroughTheEngine : public EngineTestSuite {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetUpEngine();
    dir_ = MediaBatch()
               .Movie("red.mp4", "0xC02020", 3, 300, "-c:v libx264 -g 15 -c:a aac")
               .Movie("green.avi", "0x20A020", 5, 300, "-c:v mpeg4 -q:v 2 -c:a libmp3lame")
               .Picture("blue.png", "0x2020C0", 640, 480)
               .Picture("grey.png", "0x808080")
               .Tone("music.mp3", 6, 3000)
               .Make();
    ASSERT_FALSE(dir_.empty());
  }
  static std::string Media(const std::string& name) { return dir_ + name; }

  // A media clip as the file loader makes it: its file's size kept.
  template <class T>
  static std::unique_ptr<T> MediaClip(const std::string& file, std::int32_t length) {
    auto clip = std::make_unique<T>();
    clip->m_strPath = Media(file);
    clip->SetOriginalPath(clip->m_strPath);
    clip->SetFileTitle(file);
    clip->m_tmIn = 0;
    clip->m_tmOut = length;
    clip->m_tmLength = length;
    clip->m_llEffectId = static_cast<std::int64_t>(fs::file_size(clip->m_strPath));
    return clip;
  }

  void BuildProject() {
    CClipGeneralManager& g = m.clips;
    auto title = MediaClip<CClipTitle>("grey.png", 1000);
    title->m_nSubKind = TITLE_SUBKIND_OPENING;
    title->SetText(0, "Opening");
    title->SetFontSize(4);
    title->SetPositionRect(kTitleRect);
    title->SetFillColor(kTitleFill);
    title->m_llEffectId = m.effects.GetId(TITLE_OPENING, 0);
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, title.get(), 0));
    auto end = [&] { return g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN); };
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, MediaClip<CClipMovie>("red.mp4", 2500).get(), end()));
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, MediaClip<CClipPhoto>("blue.png", 2500).get(), end()));
    auto green = MediaClip<CClipMovie>("green.avi", 4000);
    green->m_nVolume = 60;
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, green.get(), end()));
    title->m_nSubKind = TITLE_SUBKIND_ENDING;
    title->m_llEffectId = m.effects.GetId(TITLE_ENDING, 0);
    title->SetText(0, "The End");
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, title.get(), end()));
    // Crossfades into the photo (1 s) and into the green movie (0.5 s): each
    // lays its clip over the one before.
    CClipTrans fade;
    fade.m_nSubKind = TRANS_SUBKIND_BASE;
    fade.m_llEffectId = m.effects.GetId(TRANS_BASE, 0);
    fade.m_tmOut = fade.m_tmLength = 1000;
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, &fade, 4000));
    fade.m_tmOut = fade.m_tmLength = 500;
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, &fade, 6000));
    ASSERT_EQ(g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), kProjectMs);

    // Music at full volume, then at 40 %.
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_AUDIO, MediaClip<CClipBgm>("music.mp3", 4000).get(), 0));
    auto soft = MediaClip<CClipBgm>("music.mp3", 4000);
    soft->m_nVolume = 40;
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_AUDIO, soft.get(), 4000));

    // A plain caption over the red movie, on a yellow band.
    CClipText caption;
    caption.m_nSubKind = TEXT_SUBKIND_BASE;
    caption.m_nEffectIndex = 0;
    caption.m_llEffectId = m.effects.GetId(TEXT_BASE, 0);
    caption.m_tmOut = caption.m_tmLength = 1000;
    caption.SetText(0, "Hello");
    caption.SetFontSize(2);
    caption.SetPositionRect({kCaptionX * 10000 / kWidth, kCaptionY * 10000 / kHeight, 5000, 5000});
    caption.SetFillColor(0x00FFFF);
    caption.SetShadowColor(0xFF00FF);
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_OVERLAY, &caption, kCaptionTime - 400));
    // The photo turned grey while it is shown alone.
    CClipImage grey;
    grey.m_nSubKind = IMAGE_SUBKIND_BASE;
    grey.m_nEffectIndex = kGreyEffect;
    grey.m_llEffectId = m.effects.GetId(IMAGE_BASE, kGreyEffect);
    grey.m_tmOut = grey.m_tmLength = 600;
    ASSERT_TRUE(g.PasteClip(CLIP_TRACK_OVERLAY, &grey, kPhotoAlone - 300));
    for (int i = 0; i < static_cast<int>(std::size(kOverlays)); ++i) {
      const Overlay& o = kOverlays[i];
      std::unique_ptr<CClipBase> clip(o.type == CLIP_TYPE_TEXT ? static_cast<CClipBase*>(new CClipText)
                                                               : new CClipImage);
      clip->m_nSubKind = o.subKind;
      clip->m_llEffectId = m.effects.GetId(o.category, 0);
      clip->m_tmOut = clip->m_tmLength = kOverlayMs;
      clip->SetPositionRect(o.rect);
      clip->SetText(0, "first line");
      clip->SetText(1, "second line");
      clip->SetFontSize(2);
      ASSERT_TRUE(g.PasteClip(CLIP_TRACK_OVERLAY, clip.get(), kFirstSlot + i * kSlotMs));
    }
    m.config.m_LogoClip.m_strPath = m.folder.path() + "sample/baselogo.png";
    m.config.m_LogoClip.SetPositionRect(kLogoRect);
  }

  // Saves the open project, empties the model and loads the file back with
  // the media checks answered by the engine.
  void SaveAndLoad() {
    const std::string path = m.folder.path() + "project.vpj";
    CProjectHandler saver;
    ASSERT_EQ(saver.SaveProject(path, m.clips), 1);
    m.clips.ClearProject();
    CEngineMediaProbe probe;
    CProjectMediaChecks checks(probe, m.folder.path(), [this] { return m.config.MakeTempFileName(); });
    CProjectHandler loader;
    loader.SetMediaChecks(&checks);
    ASSERT_EQ(loader.LoadProjectInto(path, m.clips), 1) << loader.m_nError;
    EXPECT_TRUE(loader.m_listReplacedMedia.empty());
    ASSERT_EQ(m.clips.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), kProjectMs);
  }

  // Encodes as the export page does: build, run, poll the position against
  // the duration, which is `length`, stop.
  void Encode(int kind, const std::string& output, std::int32_t length = kProjectMs) {
    CTimelineEditor editor;
    ASSERT_TRUE(editor.HasEngine());
    editor.m_nOutputKind = kind;
    editor.m_nOutputWidth = kWidth;
    editor.m_nOutputHeight = kHeight;
    editor.m_strOutputPath = output;
    editor.m_nVideoKBitrate = 1500;
    editor.m_nAudioKBitrate = 128;
    editor.m_nKeyframeInterval = 1;
    editor.m_dFrameRate = kFrameRate;
    ASSERT_EQ(editor.BuildTimeline(), 1);
    const std::int32_t duration = editor.GetDuration();
    EXPECT_EQ(duration, length);
    ASSERT_EQ(editor.Run(), 1);
    std::int32_t position = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline && (position = editor.GetPosition()) < duration)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(position, duration);
    EXPECT_EQ(editor.Stop(), 1);
    EXPECT_EQ(editor.Close(), 1);
  }

  static inline std::string dir_;
  Model m;
  Notices notices;
};

TEST_F(ProjectThroughTheEngine, EncodesEveryKindOfClipToMp4AndWmv) {
  BuildProject();
  SaveAndLoad();
  struct Case {
    const char* file;
    int kind;
    const char* video_codec;
    const char* audio_codec;
    int tolerance;  // colour error of the lossy codec
  } cases[] = {{"project.mp4", OUTPUT_MP4, "h264", "aac", 32}, {"project.wmv", OUTPUT_WMV, "wmv2", "wmav2", 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = m.folder.path() + c.file;
    Encode(c.kind, out);
    ASSERT_TRUE(fs::exists(out));
    std::string errors;
    EXPECT_TRUE(vs::testing::RunCommand("ffmpeg -v error -xerror -i " + Quoted(out) + " -f null - 2>&1", &errors));
    EXPECT_EQ(errors, "");

    // Streams, size and frame rate are the export settings; the length is
    // the main track's within one frame.
    const std::string video = vs::testing::Probe(
        out, "-select_streams v -count_frames -show_entries stream=codec_name,width,height,avg_frame_rate,nb_read_frames");
    EXPECT_NE(video.find(std::string("codec_name=") + c.video_codec), std::string::npos) << video;
    EXPECT_EQ(vs::testing::ProbeNumber(video, "width"), kWidth);
    EXPECT_EQ(vs::testing::ProbeNumber(video, "height"), kHeight);
    EXPECT_NEAR(vs::testing::ProbeNumber(video, "avg_frame_rate"), kFrameRate, 0.01) << video;
    EXPECT_NEAR(vs::testing::ProbeNumber(video, "nb_read_frames"), kProjectMs * kFrameRate / 1000, 1) << video;
    const std::string audio = vs::testing::Probe(out, "-select_streams a -show_entries stream=codec_name,channels,sample_rate");
    EXPECT_NE(audio.find(std::string("codec_name=") + c.audio_codec), std::string::npos) << audio;
    EXPECT_EQ(vs::testing::ProbeNumber(audio, "channels"), 2);
    EXPECT_EQ(vs::testing::ProbeNumber(audio, "sample_rate"), 44100);
    // (A Windows Media file starts both streams after the sound encoder's
    // first frame, which the container cannot mark as priming: each stream
    // is measured from its own first packet.)
    EXPECT_NEAR(StreamSpan(out, "v", 1 / kFrameRate), kProjectMs / 1000.0, 1 / kFrameRate);
    EXPECT_NEAR(StreamSpan(out, "a", 0), kProjectMs / 1000.0, 1 / kFrameRate);

    const std::string scratch = m.folder.path() + "scratch.raw";
    // Every frame looked at, read with one run of ffmpeg.
    std::vector<std::int32_t> times = {kCaptionTime, kFirstFadeMiddle, kPhotoAlone, kPhotoAlone + 500,
                                       kOpeningMiddle, kGreenAlone};
    for (int i = 0; i < static_cast<int>(std::size(kOverlays)); ++i) times.push_back(SlotMiddle(i));
    const std::vector<Frame> frames = GrabFrames(out, times, kFrameRate, kWidth, kHeight, scratch);
    ASSERT_EQ(frames.size(), times.size());
    auto at = [&](std::int32_t ms) -> const Frame& {
      return frames[std::find(times.begin(), times.end(), ms) - times.begin()];
    };
    // The caption's band at its place and time, the movie around it.
    const Frame captioned = at(kCaptionTime);
    EXPECT_GT(Distance(captioned.At(kCaptionX, kCaptionY), kRed), 80);
    EXPECT_LE(Distance(captioned.At(240, 40), kRed), c.tolerance);
    // Half red, half blue in the middle of the crossfade.
    EXPECT_LE(Distance(at(kFirstFadeMiddle).At(160, 120), Rgb{112, 32, 112}), c.tolerance);
    // The blue photo made grey by its image effect.
    const Rgb grey = at(kPhotoAlone).At(160, 120);
    EXPECT_LE(std::abs(grey.r - grey.b), c.tolerance) << grey.r << "," << grey.g << "," << grey.b;
    EXPECT_GT(Distance(grey, kBlue), 60);
    // The photo as it is once the effect ends.
    EXPECT_LE(Distance(at(kPhotoAlone + 500).At(160, 120), kBlue), c.tolerance);

    // The titles' backdrop, with the caption about its rectangle's corner.
    const Frame opening = at(kOpeningMiddle);
    EXPECT_LE(Distance(opening.At(300, 20), kTitleBackdrop), c.tolerance);
    EXPECT_LE(Distance(opening.At(20, 220), kTitleBackdrop), c.tolerance);
    // (The logo lies over the titles too.)
    const Frame backdrop = CopyBox(Uniform(kWidth, kHeight, kTitleBackdrop), opening, kLogoBox);
    const Box corner{60, 40, 260, 110};
    EXPECT_GT(ChangedShare(opening, backdrop, corner, c.tolerance), 0.1);
    EXPECT_LT(ChangedShare(opening, backdrop, corner, c.tolerance, false), 0.01);
    // The logo in its corner over the green movie, and nothing else there.
    const Frame green = at(kGreenAlone);
    const Frame plain = Uniform(kWidth, kHeight, kGreen);
    EXPECT_GT(ChangedShare(green, plain, kLogoBox, c.tolerance), 0.3);
    EXPECT_LT(ChangedShare(green, plain, kLogoBox, c.tolerance, false), 0.01);
    // Each overlay where its painter puts it, and only there.
    for (int i = 0; i < static_cast<int>(std::size(kOverlays)); ++i) {
      SCOPED_TRACE(kOverlays[i].what);
      const Frame shown = at(SlotMiddle(i));
      EXPECT_GT(ChangedShare(shown, green, kOverlays[i].drawn, c.tolerance), 0.1);
      EXPECT_LT(ChangedShare(shown, green, kOverlays[i].drawn, c.tolerance, false), 0.01);
    }

    // The music at full volume, then at 40 %.
    const double loud = HighToneLevel(out, 0.5, 3.0, scratch), soft = HighToneLevel(out, 4.5, 3.0, scratch);
    EXPECT_GT(loud, 0.03);
    EXPECT_NEAR(soft / loud, 0.4, 0.05) << loud << " " << soft;
  }
  EXPECT_TRUE(notices.texts.empty());
}

// The latest picture of a video window, and one pixel of it.
Rgb SurfacePixel(const vs::VideoFrame& frame, int x, int y) {
  const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
  return Rgb{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

class PreviewThroughTheEngine : public ProjectThroughTheEngine {
 protected:
  void SetUp() override {
    vs::testing::StartHeadlessUi();
    ASSERT_TRUE(frame_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    ASSERT_TRUE(video_.Create(RECT{0, 0, kWidth, kHeight}, &frame_, 1));
    editor_ = std::make_unique<CTimelineEditor>();
    editor_->m_nOutputKind = OUTPUT_PREVIEW;
    editor_->m_hVideoWnd = video_.m_hWnd;
    editor_->m_nOutputWidth = kWidth;
    editor_->m_nOutputHeight = kHeight;
  }
  void TearDown() override {
    editor_.reset();
    video_.DestroyWindow();
    frame_.DestroyWindow();
    vs::testing::StopHeadlessUi();
  }
  // Seeks as the preview panel does and shows the picture there, paused.
  vs::VideoFrame ShownAt(std::int32_t ms) {
    auto surface = video_.Surface();
    const std::uint64_t shown = surface->PresentedCount();
    EXPECT_EQ(editor_->Seek(ms, 0), 1);
    editor_->Pause();
    EXPECT_TRUE(surface->WaitForCount(shown + 1, 10000)) << ms;
    // A frame already on its way before the seek may come first: the paused
    // picture is the last one, once no more arrive.
    for (std::uint64_t count = 0; count != surface->PresentedCount();) {
      count = surface->PresentedCount();
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return surface->Latest().value_or(vs::VideoFrame{});
  }
  CWnd frame_;
  CVideoWindow video_;
  std::unique_ptr<CTimelineEditor> editor_;
};

TEST_F(PreviewThroughTheEngine, PlaysPausesSeeksAndStopsTheProject) {
  BuildProject();
  SaveAndLoad();
  ASSERT_EQ(editor_->BuildTimeline(), 1);
  EXPECT_EQ(editor_->GetDuration(), kProjectMs);
  auto surface = video_.Surface();
  EXPECT_EQ(editor_->Run(), 1);
  EXPECT_TRUE(surface->WaitForCount(5, 10000));
  EXPECT_EQ(editor_->Pause(), 1);
  const std::int32_t held = editor_->GetPosition();
  EXPECT_GT(held, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(editor_->GetPosition(), held);

  vs::VideoFrame picture = ShownAt(kFirstFadeMiddle);
  ASSERT_EQ(picture.width, kWidth);
  EXPECT_NEAR(editor_->GetPosition(), kFirstFadeMiddle, 70);
  EXPECT_LE(Distance(SurfacePixel(picture, 160, 120), Rgb{112, 32, 112}), 6);
  picture = ShownAt(kCaptionTime);
  EXPECT_GT(Distance(SurfacePixel(picture, kCaptionX, kCaptionY), kRed), 80);
  EXPECT_LE(Distance(SurfacePixel(picture, 240, 40), kRed), 2);

  // Played from near its end, the project comes to its end.
  editor_->Seek(kProjectMs - 300, 0);
  EXPECT_EQ(editor_->Run(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (editor_->GetPosition() < kProjectMs && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(editor_->GetPosition(), kProjectMs);
  EXPECT_EQ(editor_->Stop(), 1);
  EXPECT_EQ(editor_->Close(), 1);
  EXPECT_EQ(editor_->GetPosition(), 0);
  EXPECT_EQ(editor_->Run(), 0);
}

// Each include switch leaves its kind out of what the preview shows, and
// only that kind.
TEST_F(PreviewThroughTheEngine, IncludeSwitchesLeaveTheirKindOutOfThePicture) {
  BuildProject();
  SaveAndLoad();
  struct Probe {
    std::int32_t ms;
    int x, y;
  } probes[] = {{kCaptionTime, kCaptionX, kCaptionY}, {kFirstFadeMiddle, 160, 120}, {kPhotoAlone, 160, 120}};
  auto shown = [&] {
    EXPECT_EQ(editor_->BuildTimeline(), 1);
    std::vector<Rgb> pixels;
    for (const Probe& p : probes) pixels.push_back(SurfacePixel(ShownAt(p.ms), p.x, p.y));
    return pixels;
  };
  const std::vector<Rgb> all = shown();
  struct Case {
    std::int32_t CAppConfig::*flag;
    int probe;     // the probe that changes, -1 for none
    Rgb without;   // what it shows then
  } cases[] = {
      {&CAppConfig::m_bBuildText, 0, kRed},
      {&CAppConfig::m_bBuildTrans, 1, kBlue},  // the photo's track lies over the movie's
      {&CAppConfig::m_bBuildImage, 2, kBlue},
      {&CAppConfig::m_bBuildBgm, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    m.config.*c.flag = 0;
    const std::vector<Rgb> without = shown();
    m.config.*c.flag = 1;
    for (int i = 0; i < static_cast<int>(std::size(probes)); ++i) {
      if (i == c.probe)
        EXPECT_LE(Distance(without[i], c.without), 2) << i;
      else
        EXPECT_LE(Distance(without[i], all[i]), 2) << i;
    }
  }
}

TEST_F(PreviewThroughTheEngine, PreviewsSingleListItems) {
  // A movie of the media list plays on its own, in its window of the file.
  auto red = MediaClip<CClipMovie>("red.mp4", 2500);
  red->m_tmIn = 500;
  red->m_tmOut = 2500;
  ASSERT_EQ(editor_->PreviewItem(red.get()), 1);
  EXPECT_EQ(editor_->m_nPlayerMode, PLAYER_FILE);
  EXPECT_EQ(editor_->GetDuration(), 2000);
  auto surface = video_.Surface();
  const std::uint64_t before = surface->PresentedCount();
  editor_->Run();
  EXPECT_TRUE(surface->WaitForCount(before + 3, 10000));
  editor_->Pause();
  const std::int32_t held = editor_->GetPosition();
  EXPECT_GT(held, 0);
  EXPECT_LE(held, 2000);
  editor_->Seek(1000, 0);
  EXPECT_EQ(editor_->GetPosition(), 1000);
  editor_->Stop();
  EXPECT_EQ(editor_->GetPosition(), 0);
  const auto shownMovie = surface->Latest();
  ASSERT_TRUE(shownMovie.has_value());
  EXPECT_LE(Distance(SurfacePixel(*shownMovie, 160, 120), kRed), 6);

  // A photo on a short timeline of its own.
  auto blue = MediaClip<CClipPhoto>("blue.png", 3000);
  ASSERT_EQ(editor_->PreviewItem(blue.get()), 1);
  EXPECT_EQ(editor_->m_nPlayerMode, PLAYER_TIMELINE);
  EXPECT_EQ(editor_->GetDuration(), 3000);
  EXPECT_LE(Distance(SurfacePixel(ShownAt(1500), 160, 120), kBlue), 2);
  EXPECT_EQ(editor_->Close(), 1);
}

// Files that became unreadable after they were loaded (the loader's checks
// never saw them) reach the engine as they are. An SVG picture, on which
// FFmpeg's SVG decoder aborts the process, fares as damaged bytes do: the
// movie item does not preview, and the project previews and exports to its
// whole length without it.
TEST_F(PreviewThroughTheEngine, AFileThatBecameSvgIsRefusedByThePreviewAndTheExportAsADamagedOne) {
  struct Outcome {
    int photoItem = -1, movieItem = -1, preview = -1, exported = -1;
    std::int32_t length = -1;
    double exportedSeconds = -1;
    bool operator==(const Outcome&) const = default;
  };
  auto outcome = [&](const std::string& bytes) {
    m.clips.ClearProject();
    auto photo = MediaClip<CClipPhoto>("blue.png", 3000);
    auto movie = MediaClip<CClipMovie>("red.mp4", 2500);
    auto music = MediaClip<CClipBgm>("music.mp3", 4000);
    for (CClipBase* clip : {static_cast<CClipBase*>(photo.get()), static_cast<CClipBase*>(movie.get()),
                            static_cast<CClipBase*>(music.get())}) {
      clip->m_strPath = m.folder.path() + clip->GetFileTitle();
      EXPECT_TRUE(vs::WriteFileAtomically(clip->m_strPath, bytes));
    }
    Outcome o;
    o.photoItem = editor_->PreviewItem(photo.get());
    o.movieItem = editor_->PreviewItem(movie.get());
    editor_->Close();
    CClipGeneralManager& g = m.clips;
    EXPECT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, MediaClip<CClipMovie>("red.mp4", 2500).get(), 0));
    EXPECT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, photo.get(), 2500));
    EXPECT_TRUE(g.PasteClip(CLIP_TRACK_MAIN, movie.get(), 5500));
    EXPECT_TRUE(g.PasteClip(CLIP_TRACK_AUDIO, music.get(), 0));
    o.preview = editor_->BuildTimeline();
    o.length = editor_->GetDuration();
    editor_->Close();
    const std::string out = m.folder.path() + "out.mp4";
    Encode(OUTPUT_MP4, out, 8000);
    o.exported = fs::exists(out);
    o.exportedSeconds = vs::testing::ProbeNumber(vs::testing::Probe(out, "-show_entries format=duration"), "duration");
    fs::remove(out);
    return o;
  };
  const Outcome damaged = outcome(std::string(5000, 'x'));
  EXPECT_EQ(damaged.movieItem, 0);
  EXPECT_EQ(damaged.preview, 1);
  EXPECT_EQ(damaged.length, 8000);
  EXPECT_EQ(damaged.exported, 1);
  EXPECT_NEAR(damaged.exportedSeconds, 8.0, 0.1);
  EXPECT_TRUE(outcome(vs::testing::AbortingSvg()) == damaged);
}

}  // namespace
