// Item previews, the transport by player mode, failing engine calls and a
// missing engine, on a recording stand-in of the engine's timeline object.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "client_on_recorder.h"
#include "engine_client/media_info.h"
#include "registry/scoped_registry.h"

using namespace client_test;
using Lines = std::vector<std::string>;

namespace {

const Lines kReset = {"pv_Close()", "DeleteTimelineParam()", "ReleaseTimeline()", "InitSetting()"};
const Lines kPreviewSetup = {"put_PreviewMode(1)", R"(InitEncoding("", 30, 320, 240, 44100, 2, 16, 30))",
                             "SetTimeline()", "SetPreview()", "SetVideoWnd(9)", "SetVidWndPosition(0, 0, 320, 240)"};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class ClientOnRecorder : public ClientOnRecorderTest {
 protected:
  void SetUp() override { SetOutput(OUTPUT_PREVIEW, 320, 240, 9); }
  Lines Preview(CClipBase* clip, int expected) {
    recorder->calls.clear();
    EXPECT_EQ(editor.PreviewItem(clip), expected);
    return recorder->calls;
  }
  std::string Sample(const std::string& name) const { return m.folder.path() + "sample/" + name; }
};

TEST_F(ClientOnRecorder, EachKindOfListItemIsPreviewedItsOwnWay) {
  // A movie plays through the single-file methods, in its own window of the file.
  std::unique_ptr<CClipMovie> movie(Timed<CClipMovie>("/m/movie.mp4", 0, 1000, 4000, 9000));
  movie->m_nVolume = 80;
  EXPECT_EQ(Preview(movie.get(), 1), Concat({kReset, {R"(pv_Open("/m/movie.mp4", 9, 0, 0))",
                                                       "pv_SetWndPosition(0, 0, 320, 240)", "pv_SetPeriod(1000, 4000)"}}));
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_FILE);
  EXPECT_EQ(editor.m_nSingleFileVolume, 80);

  // Anything else on a short sample timeline of its own, all numbers 0.
  std::unique_ptr<CClipPhoto> photo(Timed<CClipPhoto>("/m/photo.jpg", 5000, 0, 3000));
  EXPECT_EQ(Preview(photo.get(), 1),
            Concat({kReset, {R"(AddVideoSourceFile("/m/photo.jpg", 0, 0, 0, 0, 3000, 5000, 8000, 0, 2))"},
                    kPreviewSetup}));
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_TIMELINE);

  std::unique_ptr<CClipTitle> title(Timed<CClipTitle>("/m/bg.png", 0, 0, 2000));
  title->m_nSubKind = TITLE_SUBKIND_OPENING;
  title->m_nEffectIndex = 2;
  Lines calls = Preview(title.get(), 1);
  ASSERT_EQ(calls.size(), kReset.size() + 2 + kPreviewSetup.size());
  EXPECT_EQ(calls[4], R"(AddVideoSourceFile("/m/bg.png", 0, 0, 0, 0, 2000, 0, 2000, 0, 0))");
  EXPECT_EQ(calls[5].rfind("AddGlyphora(0, 0, 0, 0, 2000, 3002, ", 0), 0u) << calls[5];

  // Music over the sound picture, with its volume.
  std::unique_ptr<CClipBgm> music(Timed<CClipBgm>("/m/song.mp3", 0, 500, 2500));
  music->m_nVolume = 70;
  EXPECT_EQ(Preview(music.get(), 1),
            Concat({kReset,
                    {R"(AddVideoSourceFile(")" + Sample("sound.gif") + R"(", 0, 0, 0, 0, 2000, 0, 2000, 0, 2))",
                     R"(AddAudioSourceFile("/m/song.mp3", 0, 0, 0, 500, 2500, 0, 2000))",
                     R"(AddEffect(0, 1, 0, 0, 0, 2000, 1001, 0, "", 0, 0.7, 0, 0, 0, 0))"},
                    kPreviewSetup}));

  // The logo and nothing: not previewed (the logo leaves the engine reset).
  CClipLogo logo;
  EXPECT_EQ(Preview(&logo, 0), kReset);
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_TIMELINE);
  EXPECT_EQ(Preview(nullptr, 0), Lines{});
}

TEST_F(ClientOnRecorder, OverlayItemsLieOnRandomSamplePictures) {
  const std::regex sample(R"(AddVideoSourceFile\(".*/sample/sample([1-6])\.jpg", 0, ([01]), 0, 0, (\d+), (\d+), (\d+), 0, 2\))");
  std::unique_ptr<CClipTrans> fade(Effect<CClipTrans>(TRANS_SUBKIND_BASE, 0, 0, 1000));
  std::set<int> seen;
  for (int round = 0; round < 40; ++round) {
    const Lines calls = Preview(fade.get(), 1);
    ASSERT_EQ(calls.size(), kReset.size() + 3 + kPreviewSetup.size());
    std::smatch first, second;
    ASSERT_TRUE(std::regex_match(calls[4], first, sample)) << calls[4];
    ASSERT_TRUE(std::regex_match(calls[6], second, sample)) << calls[6];
    EXPECT_EQ(first[2], "0");
    EXPECT_EQ(std::string(first[3]) + " " + std::string(first[4]) + " " + std::string(first[5]), "1000 0 1000");
    EXPECT_EQ(calls[5], "AddTransition(0, 0, 1, 2, 0, 1000, {16B280C5-EE70-11D1-9066-00C04FD9189D}, \"\", 0)");
    EXPECT_EQ(second[2], "1");
    EXPECT_EQ(std::string(second[3]) + " " + std::string(second[4]) + " " + std::string(second[5]), "1000 100 1200");
    // Two different pictures.
    EXPECT_NE(first[1], second[1]);
    seen.insert(std::stoi(first[1]));
  }
  EXPECT_GE(seen.size(), 3u);

  std::unique_ptr<CClipImage> frame(Effect<CClipImage>(IMAGE_SUBKIND_FRAME, 0, 2000, 3000));
  Lines calls = Preview(frame.get(), 1);
  ASSERT_EQ(calls.size(), kReset.size() + 2 + kPreviewSetup.size());
  EXPECT_TRUE(std::regex_match(calls[4], std::regex(R"(AddVideoSourceFile\(".*/sample/sample[1-6]\.jpg", 0, 0, 0, 0, 3000, 0, 3000, 0, 2\))")));
  // Own times, the frame picture from the frame data folder.
  EXPECT_EQ(calls[5], R"(AddEffect(0, 0, 0, 0, 2000, 5000, 14, 1000, ")" + m.folder.path() +
                          R"(effect_data/image_data/image_frame_data/frame00.epn", 0, 0, 0, 0, 0, 0))");

  std::unique_ptr<CClipText> news(Effect<CClipText>(TEXT_SUBKIND_NEWS, 0, 0, 2000));
  news->SetText(0, "one");
  news->SetText(1, "two");
  news->SetHorzAlign(0);
  calls = Preview(news.get(), 1);
  ASSERT_EQ(calls.size(), kReset.size() + 2 + kPreviewSetup.size());
  EXPECT_EQ(calls[5], R"(AddGlyphora(0, 0, 0, 0, 2000, 4001, "Arial", 16, 16711680, 0, 0, 0, 16777215, 0, 186, 0, 218, 0, 1, ")" +
                          m.folder.path() + "effect_data/text_data/text_news_data/news00.epn##ZENT##ARIL##one##ZENT##ARIL##two\")");
  // A news band is centred from then on; the call carried the value before.
  EXPECT_EQ(news->GetHorzAlign(), 1);
}

// A movie previewed alone stands as large as it fits with its shape kept,
// centred between bars; a picture of unknown size fills the window.
TEST(FitPicture, KeepsTheShapeInTheMiddle) {
  using Place = CTimelineEditor::PicturePlace;
  struct Case {
    int w, h;
    Place place;  // in 360 x 270
  } cases[] = {
      {180, 320, {104, 0, 152, 270}},  // portrait: bars left and right
      {320, 240, {0, 0, 360, 270}},    // 4:3 fills it
      {1920, 1080, {0, 33, 360, 203}}, // wide: bars above and below
      {0, 240, {0, 0, 360, 270}},
      {320, 0, {0, 0, 360, 270}},
  };
  for (const Case& c : cases) EXPECT_EQ(CTimelineEditor::FitPicture(c.w, c.h, 360, 270), c.place) << c.w << "x" << c.h;
}

TEST_F(ClientOnRecorder, TheTransportFollowsThePlayerMode) {
  recorder->answers = {{"get_CurrentPosition", 1234}, {"get_Duration", 5000}, {"pv_GetCurPosition", 321},
                       {"pv_GetPeriod", 3000},        {"SoundOn", 1},         {"SoundOff", 1}};
  auto transport = [&] {
    recorder->calls.clear();
    const Lines answers = {std::to_string(editor.Run()), std::to_string(editor.Pause()),
                           std::to_string(editor.Seek(2000, 0)), std::to_string(editor.GetPosition()),
                           std::to_string(editor.GetDuration()), std::to_string(editor.Stop())};
    editor.SetVolume(50);
    return std::make_pair(answers, recorder->calls);
  };
  // Closed: nothing reaches the engine.
  auto [answers, calls] = transport();
  EXPECT_EQ(answers, (Lines{"0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(calls, Lines{});

  std::unique_ptr<CClipPhoto> photo(Timed<CClipPhoto>("/m/p.jpg", 0, 0, 3000));
  editor.PreviewItem(photo.get());
  std::tie(answers, calls) = transport();
  EXPECT_EQ(answers, (Lines{"1", "1", "1", "1234", "5000", "1"}));
  EXPECT_EQ(calls, (Lines{"Run()", "Pause()", "Stop()", "SetAbsolutePosition(2000, 0)", "get_CurrentPosition()",
                          "get_Duration()", "Stop()", "put_Volume(50)"}));

  // One file: the single-file methods, which answer in their HRESULT only.
  std::unique_ptr<CClipMovie> movie(Timed<CClipMovie>("/m/m.mp4", 0, 0, 3000));
  movie->m_nVolume = 80;
  editor.PreviewItem(movie.get());
  std::tie(answers, calls) = transport();
  EXPECT_EQ(answers, (Lines{"0", "0", "0", "321", "3000", "0"}));
  EXPECT_EQ(calls, (Lines{"pv_Run()", "pv_Pause()", "pv_SetPosition(2000)", "pv_GetCurPosition()", "pv_GetPeriod()",
                          "pv_Stop()", "pv_SetVolume(40)"}));
  movie->m_nVolume = 0;
  editor.PreviewItem(movie.get());
  recorder->calls.clear();
  editor.SetVolume(100);
  EXPECT_EQ(recorder->calls, Lines{"pv_SetVolume(0)"});

  // The sound switch takes a mute flag, in every mode.
  recorder->calls.clear();
  EXPECT_EQ(editor.SetSoundOn(1), 1);
  EXPECT_EQ(editor.SetSoundOn(0), 1);
  EXPECT_EQ(recorder->calls, (Lines{"SoundOff()", "SoundOn()"}));

  recorder->calls.clear();
  EXPECT_EQ(editor.Close(), 1);
  EXPECT_EQ(recorder->calls, kReset);
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_CLOSED);
  std::tie(answers, calls) = transport();
  EXPECT_EQ(calls, Lines{});
}

TEST_F(ClientOnRecorder, AFailingCallEndsTheOperationThere) {
  m.clips.AddClip(Timed<CClipPhoto>("/m/p.jpg", 0, 0, 3000));
  CClipText* caption = Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 0, 1000);
  m.clips.AddClip(caption);
  recorder->fail_call = "AddGlyphora";
  recorder->calls.clear();
  EXPECT_EQ(editor.BuildTimeline(), 0);
  EXPECT_EQ(recorder->Names(), (Lines{"pv_Close", "DeleteTimelineParam", "ReleaseTimeline", "InitSetting",
                                      "AddVideoSourceFile", "AddGlyphora"}));
  // The rate setters' answers do not count.
  recorder->fail_call = "put_AudioKBitrate";
  editor.m_nOutputKind = OUTPUT_WMV;
  EXPECT_EQ(editor.BuildTimeline(), 1);
  recorder->fail_call = "SetWMVEncoding";
  EXPECT_EQ(editor.BuildTimeline(), 0);

  // A movie the engine cannot open: not loaded, and the client stays on the
  // single-file methods, which fail until the next build, preview or close.
  recorder->fail_call = "pv_Open";
  std::unique_ptr<CClipMovie> movie(Timed<CClipMovie>("/m/broken.mp4", 0, 0, 3000));
  EXPECT_EQ(editor.PreviewItem(movie.get()), 0);
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_FILE);
  recorder->calls.clear();
  EXPECT_EQ(editor.Run(), 0);
  EXPECT_EQ(recorder->calls, Lines{"pv_Run()"});
}

TEST_F(ClientOnRecorder, AClipWhoseEffectIsNotInstalledIsLeftOutWithOneNotice) {
  m.clips.AddClip(Timed<CClipPhoto>("/m/p.jpg", 0, 0, 3000));
  m.clips.AddClip(Timed<CClipPhoto>("/m/q.jpg", 3000, 0, 3000));
  m.clips.AddClip(Effect<CClipText>(TEXT_SUBKIND_BASE, 999, 0, 6000));
  m.clips.AddClip(Effect<CClipImage>(IMAGE_SUBKIND_SHAPE, -1, 0, 1000));
  m.clips.AddClip(Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 500, 1000));
  EXPECT_EQ(editor.BuildTimeline(), 1);
  // The good caption still comes, numbered after the two missing pieces.
  EXPECT_EQ(recorder->CallsTo("AddGlyphora").size(), 1u);
  EXPECT_EQ(recorder->CallsTo("AddGlyphora")[0].rfind("AddGlyphora(2, 0, 0, 500, 1500,", 0), 0u);
  EXPECT_EQ(recorder->CallsTo("AddEffect"), Lines{});
  ASSERT_EQ(notices.texts.size(), 2u);
  EXPECT_NE(notices.texts[0].find("not installed"), std::string::npos);
  EXPECT_EQ(notices.texts[1], "image effect error");
}

// With no engine registered: one notice per object, and every operation that
// needs the engine fails without a crash.
TEST(ClientWithoutEngine, AnswersFailureEverywhere) {
  vs::ScopedRegistry empty;
  Model m;
  Notices notices;
  m.clips.AddClip(Timed<CClipPhoto>("/m/p.jpg", 0, 0, 3000));
  CTimelineEditor editor;
  EXPECT_FALSE(editor.HasEngine());
  editor.m_nOutputKind = OUTPUT_MP4;
  EXPECT_EQ(editor.BuildTimeline(), 0);
  std::unique_ptr<CClipMovie> movie(Timed<CClipMovie>("/m/m.mp4", 0, 0, 3000));
  EXPECT_EQ(editor.PreviewItem(movie.get()), 0);
  EXPECT_EQ(editor.Run(), 0);
  EXPECT_EQ(editor.GetPosition(), 0);
  EXPECT_EQ(editor.SetSoundOn(1), 0);
  EXPECT_EQ(editor.Close(), 1);
  EXPECT_EQ(notices.texts, Lines{"시스템 장애로 인해 프로그램이 손상되었습니다\n재설치 후 사용하시기 바랍니다"});

  notices.texts.clear();
  CMediaInfo info(std::string(VISTREL_PROGRAM_DIR) + "/option.ini");
  EXPECT_EQ(notices.texts, (Lines{"MediaAnalysPistr.CreateInstance Error", "MMUtil.CreateInstance Error"}));
  EXPECT_EQ(info.IsEnableRendering(), 0);
  EXPECT_EQ(info.IsEnableSeeking(), 0);
  EXPECT_EQ(info.GetPlayTime(), 0);
  EXPECT_EQ(info.GetThumbnail(0), nullptr);
  EXPECT_EQ(info.SaveThumbnail("/tmp/never.bmp", 0, 64, 48), 0);
}

}  // namespace
