// The engine calls the client makes for a project, pinned call by call on a
// recording stand-in of the engine's timeline object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "client_on_recorder.h"

using namespace client_test;
using Lines = std::vector<std::string>;

namespace {

const std::string kFade = "{16B280C5-EE70-11D1-9066-00C04FD9189D}";
const Lines kReset = {"pv_Close()", "DeleteTimelineParam()", "ReleaseTimeline()", "InitSetting()"};

class TimelineAssembly : public ClientOnRecorderTest {
 protected:
  void SetUp() override {
    SetOutput(OUTPUT_MP4, 640, 480, 77);
    editor.m_strOutputPath = "/out/p.mp4";
  }
  Lines Build() {
    recorder->calls.clear();
    built = editor.BuildTimeline();
    return recorder->calls;
  }
  // The calls after the reset that every build starts with.
  Lines Assembled() {
    Lines calls = Build();
    EXPECT_TRUE(std::equal(kReset.begin(), kReset.end(), calls.begin()));
    return Lines(calls.begin() + std::min(calls.size(), kReset.size()), calls.end());
  }
  static Lines Without(const Lines& calls, const std::string& prefix) {
    Lines out;
    for (const std::string& line : calls)
      if (line.compare(0, prefix.size(), prefix) != 0) out.push_back(line);
    return out;
  }

  // Two clips joined by a transition, a title, music, an image overlay over
  // all three, a caption over the first and the logo.
  void MakeProject() {
    CClipMovie* movie = Timed<CClipMovie>("m0.mp4", 0, 1000, 5000, 9000);
    movie->m_nVolume = 80;
    m.clips.AddClip(movie);
    m.clips.AddClip(Timed<CClipPhoto>("p1.jpg", 3000, 0, 5000));
    CClipTitle* title = Timed<CClipTitle>("bg.png", 8000, 0, 3000);
    title->m_nSubKind = TITLE_SUBKIND_ENDING;
    title->SetText(0, "The End");
    title->SetFontSize(3);
    title->SetPositionRect({1000, 2000, 9000, 8000});
    m.clips.AddClip(title);
    CClipTrans* fade = Effect<CClipTrans>(TRANS_SUBKIND_BASE, 0, 3000, 1000);
    m.clips.AddClip(fade);
    CClipBgm* music = Timed<CClipBgm>("music.mp3", 0, 0, 11000);
    music->m_nVolume = 50;
    m.clips.AddClip(music);
    m.clips.AddClip(Effect<CClipImage>(IMAGE_SUBKIND_BASE, kGrey, 2000, 7000));
    CClipText* caption = Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 1000, 2000);
    caption->SetText(0, "Hello");
    caption->SetFontSize(3);
    caption->SetPositionRect({1000, 8000, 9000, 9500});
    caption->SetTextStyle(TEXT_STYLE_BOLD);
    caption->m_nOpacity = 30;
    m.clips.AddClip(caption);
    m.config.m_LogoClip.m_strPath = "/logo.png";
    m.config.m_LogoClip.SetPositionRect({8000, 8000, 9500, 9500});
    m.config.m_LogoClip.m_nOpacity = 20;
  }

  static constexpr int kGrey = 8;  // the image library's grey effect (kind 9)
  int built = -1;
};

TEST_F(TimelineAssembly, AWholeProjectBecomesTheseCallsInThisOrder) {
  MakeProject();
  const Lines expected = {
      // main track: sources on tracks 0..2, the movie's sound and volume, the title's caption
      R"(AddVideoSourceFile("m0.mp4", 0, 0, 0, 1000, 5000, 0, 4000, 0, 2))",
      R"(AddAudioSourceFile("m0.mp4", 0, 0, 0, 1000, 5000, 0, 4000))",
      R"(AddEffect(0, 1, 0, 0, 0, 4000, 1001, 0, "", 0, 0.8, 0, 0, 0, 0))",
      R"(AddVideoSourceFile("p1.jpg", 0, 1, 0, 0, 5000, 3000, 8000, 0, 2))",
      R"(AddVideoSourceFile("bg.png", 0, 2, 0, 0, 3000, 8000, 11000, 0, 0))",
      R"(AddGlyphora(0, 0, 2, 8000, 11000, 3000, "Tahoma", 48, 16711680, 0, 0, 16777215, 16777215, 64, 96, 576, 384, 1, 1, "The End"))",
      // music on the next audio track
      R"(AddAudioSourceFile("music.mp3", 0, 1, 0, 0, 11000, 0, 11000))",
      R"(AddEffect(1, 1, 0, 1, 0, 11000, 1001, 0, "", 0, 0.5, 0, 0, 0, 0))",
      // the transition over the first joint, once, on track 1
      "AddTransition(0, 0, 1, 2, 3000, 4000, " + kFade + R"(, "", 0))",
      // the image overlay cut to each main clip it touches
      R"(AddEffect(2, 0, 0, 0, 2000, 4000, 9, 0, "", 0, 0, 0, 0, 0, 0))",
      R"(AddEffect(3, 0, 0, 1, 3000, 8000, 9, 0, "", 0, 0, 0, 0, 0, 0))",
      R"(AddEffect(4, 0, 0, 2, 8000, 9000, 9, 0, "", 0, 0, 0, 0, 0, 0))",
      // the caption on the first clip only
      R"(AddGlyphora(1, 0, 0, 1000, 3000, 1000, "Arial", 48, 16711680, 1, 30, 0, 16777215, 64, 384, 576, 456, 1, 1, "Hello"))",
      // the logo over every main clip, to the end of the last
      R"(AddGlyphora(2, 0, 0, 0, 4000, 4000, "Zentaril LogoClip", 0, 0, 0, 0, 255, 20, 512, 384, 608, 456, 1, 1, "/logo.png"))",
      R"(AddGlyphora(3, 0, 1, 3000, 8000, 4000, "Zentaril LogoClip", 0, 0, 0, 0, 255, 20, 512, 384, 608, 456, 1, 1, "/logo.png"))",
      R"(AddGlyphora(4, 0, 2, 8000, 11000, 4000, "Zentaril LogoClip", 0, 0, 0, 0, 255, 20, 512, 384, 608, 456, 1, 1, "/logo.png"))",
      // the MP4 encode
      "put_PreviewMode(0)", "put_VideoKBitrate(2000)", "put_AudioKBitrate(56)", "put_SecondsPerKeyframe(3)",
      R"(SetVideoEncoder("H264"))", R"(InitEncoding("/out/p.mp4", 30, 640, 480, 44100, 2, 16, 30))",
      "SetTimeline()", "SetMP4Encoding()"};
  EXPECT_EQ(Assembled(), expected);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(editor.m_nPlayerMode, PLAYER_TIMELINE);
  EXPECT_EQ(editor.m_nVideoSourceCount, 3);
  EXPECT_EQ(editor.m_nAudioSourceCount, 2);
  EXPECT_EQ(editor.m_nEffectCount, 5);
  EXPECT_EQ(editor.m_nTextOverlayCount, 5);
  EXPECT_EQ(m.config.m_LogoClip.m_tmOut.m_nTime, 11000);
  EXPECT_EQ(m.config.m_LogoClip.m_tmLength.m_nTime, 11000);
  EXPECT_TRUE(notices.texts.empty());
}

TEST_F(TimelineAssembly, EachOutputKindIsSetUpWithItsOwnCalls) {
  struct Case {
    int kind;
    Lines calls;
  } cases[] = {
      {OUTPUT_NONE, {}},
      {OUTPUT_PREVIEW,
       {"put_PreviewMode(1)", R"(InitEncoding("", 30, 640, 480, 44100, 2, 16, 30))", "SetTimeline()", "SetPreview()",
        "SetVideoWnd(77)", "SetVidWndPosition(0, 0, 640, 480)"}},
      // The silent follower gets its output settings too (a group without a
      // frame rate cannot be built).
      {OUTPUT_SILENT_PREVIEW,
       {"put_PreviewMode(1)", R"(InitEncoding("", 30, 640, 480, 44100, 2, 16, 30))", "SetTimeline()", "SetPreview()",
        "SetVideoWnd(77)", "SetVidWndPosition(0, 0, 640, 480)"}},
      {OUTPUT_WMV,
       {"put_PreviewMode(0)", "put_VideoKBitrate(900)", "put_AudioKBitrate(64)", "put_SecondsPerKeyframe(5)",
        R"(SetVideoEncoder("WMV2"))", R"(InitEncoding("/out/p.mp4", 25, 640, 480, 48000, 1, 16, 30))",
        "SetTimeline()", "SetWMVEncoding()"}},
      {OUTPUT_MP4,
       {"put_PreviewMode(0)", "put_VideoKBitrate(900)", "put_AudioKBitrate(64)", "put_SecondsPerKeyframe(5)",
        R"(SetVideoEncoder("H264"))", R"(InitEncoding("/out/p.mp4", 25, 640, 480, 48000, 1, 16, 30))",
        "SetTimeline()", "SetMP4Encoding()"}},
      {7, {}},
  };
  editor.m_nVideoKBitrate = 900;
  editor.m_nAudioKBitrate = 64;
  editor.m_nKeyframeInterval = 5;
  editor.m_dFrameRate = 25.0;
  editor.m_nSamplesPerSec = 48000;
  editor.m_nChannels = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    editor.m_nOutputKind = c.kind;
    recorder->calls.clear();
    EXPECT_TRUE(editor.SetupOutput());
    EXPECT_EQ(recorder->calls, c.calls);
  }
}

TEST_F(TimelineAssembly, WhatABuildAddsDependsOnTheProjectAndTheOutput) {
  // An empty project: nothing to play, nothing set up.
  EXPECT_EQ(Assembled(), Lines{});
  EXPECT_EQ(built, 0);

  // Music alone builds; no main span takes the logo, whose length becomes 0.
  m.clips.AddClip(Timed<CClipBgm>("music.mp3", 0, 0, 4000));
  m.config.m_LogoClip.m_strPath = "/logo.png";
  m.config.m_LogoClip.m_tmOut = 999;
  Lines calls = Assembled();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Without(calls, "put_"), (Lines{R"(AddAudioSourceFile("music.mp3", 0, 0, 0, 0, 4000, 0, 4000))",
                                          R"(SetVideoEncoder("H264"))",
                                          R"(InitEncoding("/out/p.mp4", 30, 640, 480, 44100, 2, 16, 30))",
                                          "SetTimeline()", "SetMP4Encoding()"}));
  EXPECT_EQ(m.config.m_LogoClip.m_tmOut.m_nTime, 0);
  m.clips.m_Bgm.DeleteAll();
  m.config.m_LogoClip.m_strPath.clear();

  // A silent photo: an encode gets exactly one silent sound source, a preview none.
  m.clips.AddClip(Timed<CClipPhoto>("p.jpg", 0, 0, 3000));
  calls = Assembled();
  EXPECT_EQ(recorder->CallsTo("AddAudioSourceFile"), Lines{R"(AddAudioSourceFile("", 0, 0, 0, 0, 0, 0, 0))"});
  editor.m_nOutputKind = OUTPUT_PREVIEW;
  Assembled();
  EXPECT_EQ(recorder->CallsTo("AddAudioSourceFile"), Lines{});

  // The silent follower adds neither a movie's sound nor music, whatever the switch says.
  m.clips.AddClip(Timed<CClipMovie>("m.mp4", 3000, 0, 2000));
  m.clips.AddClip(Timed<CClipBgm>("music.mp3", 0, 0, 5000));
  editor.m_nOutputKind = OUTPUT_SILENT_PREVIEW;
  Assembled();
  EXPECT_EQ(recorder->CallsTo("AddAudioSourceFile"), Lines{});
  EXPECT_EQ(editor.m_nAudioSourceCount, 0);
  editor.m_nOutputKind = OUTPUT_PREVIEW;
  Assembled();
  EXPECT_EQ(recorder->CallsTo("AddAudioSourceFile").size(), 2u);
}

TEST_F(TimelineAssembly, OverlaysAreCutToEveryMainClipTheyTouch) {
  for (int j = 0; j < 3; ++j) m.clips.AddClip(Timed<CClipPhoto>("p.jpg", 3000 * j, 0, 3000));
  // From inside clip 0 to inside clip 2.
  CClipText* caption = Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 1500, 6000);
  caption->SetText(0, "x");
  m.clips.AddClip(caption);
  m.clips.AddClip(Effect<CClipImage>(IMAGE_SUBKIND_BASE, kGrey, 1500, 6000));
  // A sub-kind no image category has: uses up a number, adds nothing, one notice.
  m.clips.AddClip(Effect<CClipImage>(7, 0, 0, 1000));
  m.clips.AddClip(Effect<CClipImage>(IMAGE_SUBKIND_BASE, kGrey, 2000, 500));
  Assembled();
  const Lines effects = recorder->CallsTo("AddEffect");
  EXPECT_EQ(effects, (Lines{R"(AddEffect(0, 0, 0, 0, 1500, 3000, 9, 0, "", 0, 0, 0, 0, 0, 0))",
                            R"(AddEffect(1, 0, 0, 1, 3000, 6000, 9, 0, "", 0, 0, 0, 0, 0, 0))",
                            R"(AddEffect(2, 0, 0, 2, 6000, 7500, 9, 0, "", 0, 0, 0, 0, 0, 0))",
                            R"(AddEffect(4, 0, 0, 0, 2000, 2500, 9, 0, "", 0, 0, 0, 0, 0, 0))"}));
  EXPECT_EQ(editor.m_nEffectCount, 5);
  const Lines captions = recorder->CallsTo("AddGlyphora");
  ASSERT_EQ(captions.size(), 3u);
  for (int j = 0; j < 3; ++j) {
    const std::string head = "AddGlyphora(" + std::to_string(j) + ", 0, " + std::to_string(j) + ", ";
    EXPECT_EQ(captions[j].compare(0, head.size(), head), 0) << captions[j];
  }
  EXPECT_NE(captions[0].find(", 1500, 3000, 1000,"), std::string::npos);
  EXPECT_NE(captions[2].find(", 6000, 7500, 1000,"), std::string::npos);
  EXPECT_EQ(notices.texts, Lines{"image effect error"});
}

// Which main clips an overlay lands on, whether the track is laid out (the
// overlapped clips found by search) or not (every clip looked at): spans
// touched only at an edge are left out, an empty clip inside the overlay is
// included, and the pieces come in track order.
TEST_F(TimelineAssembly, OverlaysLandOnTheClipsTheyOverlapInAnyTrackOrder) {
  struct Case {
    std::vector<std::pair<int, int>> mains;  // start, length
    int start, length;
    const char* pieces;  // "track:start-end" per AddEffect
  } cases[] = {
      {{{0, 3000}, {3000, 3000}, {6000, 3000}}, 3000, 3000, "1:3000-6000 "},
      {{{0, 3000}, {3000, 3000}, {6000, 3000}}, 2999, 3002, "0:2999-3000 1:3000-6000 2:6000-6001 "},
      {{{0, 3000}, {3000, 3000}, {6000, 3000}}, 9000, 1000, ""},
      {{{0, 3000}, {2000, 3000}, {4000, 3000}}, 2500, 1000, "0:2500-3000 1:2500-3500 "},
      {{{0, 3000}, {3000, 0}, {3000, 3000}}, 2000, 2000, "0:2000-3000 1:3000-3000 2:3000-4000 "},
      {{{6000, 3000}, {0, 3000}, {3000, 3000}}, 1500, 6000, "0:6000-7500 1:1500-3000 2:3000-6000 "},
      {{{0, 9000}, {3000, 1000}, {4000, 1000}}, 8000, 500, "0:8000-8500 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    m.clips.ClearProject();
    for (auto [start, length] : c.mains) m.clips.AddClip(Timed<CClipPhoto>("p.jpg", start, 0, length));
    m.clips.AddClip(Effect<CClipImage>(IMAGE_SUBKIND_BASE, kGrey, c.start, c.length));
    Assembled();
    std::string pieces;
    for (const std::string& call : recorder->CallsTo("AddEffect")) {
      int number, group, composition, track, start, end;
      ASSERT_EQ(std::sscanf(call.c_str(), "AddEffect(%d, %d, %d, %d, %d, %d", &number, &group, &composition, &track,
                            &start, &end),
                6)
          << call;
      pieces += std::to_string(track) + ":" + std::to_string(start) + "-" + std::to_string(end) + " ";
    }
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(TimelineAssembly, ATransitionIsAddedForEveryMainClipItOverlapsButTheOneItStartsWith) {
  // Two movies end to end with 1 s overlapping; the transition lies over the joint.
  m.clips.AddClip(Timed<CClipMovie>("a.mp4", 0, 0, 4000));
  m.clips.AddClip(Timed<CClipMovie>("b.mp4", 3000, 0, 4000));
  m.clips.AddClip(Effect<CClipTrans>(TRANS_SUBKIND_BASE, 1, 3000, 1000));
  Assembled();
  const std::string wipe = ", {DE75D012-7A65-11D2-8CEA-00A0C9441E20}, \"\", 1)";
  EXPECT_EQ(recorder->CallsTo("AddTransition"), Lines{"AddTransition(0, 0, 1, 2, 3000, 4000" + wipe});
  EXPECT_EQ(recorder->CallsTo("AddAudioSourceFile"),
            (Lines{R"(AddAudioSourceFile("a.mp4", 0, 0, 0, 0, 4000, 0, 4000))",
                   R"(AddAudioSourceFile("b.mp4", 0, 1, 0, 0, 4000, 3000, 7000))"}));
  // A movie at full volume gets no volume effect.
  EXPECT_EQ(recorder->CallsTo("AddEffect"), Lines{});
}

// The kind of one call of MakeProject's build, "" for the calls every build
// makes; effect and caption numbers are blanked, since leaving a kind out
// renumbers what follows.
std::pair<std::string, std::string> KindAndCall(const std::string& line) {
  std::string call = line;
  const bool numbered = line.rfind("AddEffect(", 0) == 0 || line.rfind("AddGlyphora(", 0) == 0;
  if (numbered) {
    const std::size_t open = line.find('('), comma = line.find(',');
    call = line.substr(0, open + 1) + "#" + line.substr(comma);
  }
  if (line.rfind("AddTransition(", 0) == 0) return {"transitions", call};
  if (line.find("\"music.mp3\"") != std::string::npos) return {"music", call};
  if (line.rfind("AddEffect(", 0) == 0) {
    // Group 0 holds the image effects; the music's volume is on audio track 1.
    if (call.rfind("AddEffect(#, 0, ", 0) == 0) return {"image overlays", call};
    if (call.rfind("AddEffect(#, 1, 0, 1, ", 0) == 0) return {"music", call};
  }
  if (line.find("\"Hello\")") != std::string::npos) return {"text overlays", call};
  return {"", call};
}

// Each include switch leaves out exactly its own kind of call, in a preview
// and in an encode alike.
TEST_F(TimelineAssembly, EachIncludeSwitchLeavesOutExactlyItsKind) {
  MakeProject();
  struct Case {
    std::int32_t CAppConfig::*flag;
    const char* kind;
  } cases[] = {{&CAppConfig::m_bBuildTrans, "transitions"},
               {&CAppConfig::m_bBuildImage, "image overlays"},
               {&CAppConfig::m_bBuildText, "text overlays"},
               {&CAppConfig::m_bBuildBgm, "music"}};
  for (int output : {OUTPUT_PREVIEW, OUTPUT_MP4}) {
    editor.m_nOutputKind = output;
    const Lines all = Assembled();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + (output == OUTPUT_PREVIEW ? " in a preview" : " in an encode"));
      m.config.*c.flag = 0;
      const Lines without = Assembled();
      m.config.*c.flag = 1;
      EXPECT_EQ(built, 1);
      Lines expected, left, kind;
      for (const std::string& line : all) {
        auto [k, call] = KindAndCall(line);
        (k == c.kind ? kind : expected).push_back(call);
      }
      for (const std::string& line : without) left.push_back(KindAndCall(line).second);
      EXPECT_FALSE(kind.empty());
      EXPECT_EQ(left, expected);
    }
  }
}

}  // namespace
