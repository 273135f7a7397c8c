/*
 * Checks the timeline model as plain data, without building a timeline from it. Sources go in
 * first, since they create the compositions and tracks; transitions, effects and captions are then
 * accepted only where their composition exists. Calls answer 1 for done and 0 for refused, and the
 * tests read the model's public lists afterwards to see what a call really changed. Other tests
 * cover defaults, edits, deletes, the reset, and the cutting of long texts to fixed widths.
 */
#include "timeline/timeline_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vidrune {
namespace {

// Serves as a value to store and compare; no transition object is created from it here.
constexpr GUID kFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");

// One AddSource call by position, with the result it should give: 1 when the clip is placed, 0
// when it is refused.
struct Step {
  int32_t kind, comp, track, id;
  int32_t expected;
};

// A group's shape: per composition, per track, the clip ids in order.
using Shape = std::vector<std::vector<std::vector<int32_t>>>;

// The inner lists are opened before their contents are read, so an emptied track still shows as {}
// and is not mistaken for a missing one.
Shape ShapeOf(const MediaGroup& group) {
  Shape shape;
  for (const auto& c : group.Compositions) {
    shape.emplace_back();
    for (const auto& t : c.Tracks) {
      shape.back().emplace_back();
      for (const auto& clip : t.Clips) shape.back().back().push_back(clip.Id);
    }
  }
  return shape;
}

// Fixes everything that placement does not depend on, leaving position, id and colour to the
// caller; the result of AddSource is passed through for the test to judge.
int32_t Add(CTimelineModel& model, int32_t kind, int32_t comp, int32_t track, int32_t id, uint32_t color = 0) {
  SourceInfo info;
  info.MediaFormat = 3;
  info.PlayTime = 5000;
  return model.AddSource(kind, comp, track, id, SourceTimes{0, 1000, 0, 1000}, u"/media/clip.wmv", info, color, 2);
}

TEST(TimelineModel, FreshModelHasTheDefaults) {
  CTimelineModel m;
  // Integers and doubles share one table by way of double. The integers here are far below 2^53,
  // so the conversion is exact and EXPECT_EQ needs no tolerance.
  struct Case {
    const char* field;
    double actual, expected;
  } cases[] = {
      {"VideoBitrate", double(m.VideoBitrate), 300000},
      {"VideoBufferWindow", double(m.VideoBufferWindow), 3000},
      {"WmvVideoQuality", double(m.WmvVideoQuality), 100},
      {"SecondsPerKeyframe", double(m.SecondsPerKeyframe), 8},
      {"WmvVbrMode", double(m.WmvVbrMode), 1},
      {"WmvVbrSetting", double(m.WmvVbrSetting), 0},
      {"WmvVbrQuality", double(m.WmvVbrQuality), 100},
      {"WmvVbrPeakBitrate", double(m.WmvVbrPeakBitrate), 2000000},
      {"WmvVbrPeakBufferWindow", double(m.WmvVbrPeakBufferWindow), 10000},
      {"WmAudioFormat", double(m.WmAudioFormat), 22},
      {"AudioBufferWindow", double(m.AudioBufferWindow), 3000},
      {"FlvVideoKBitrate", double(m.FlvVideoKBitrate), 500},
      {"FlvAudioKBitrate", double(m.FlvAudioKBitrate), 64},
      {"Mp4VideoKBitrate", double(m.Mp4VideoKBitrate), 0},
      {"Mp4VideoRcMode", double(m.Mp4VideoRcMode), 1},
      {"Mp4AudioRcMode", double(m.Mp4AudioRcMode), 1},
      {"Mp4VideoLevelIdc", double(m.Mp4VideoLevelIdc), 51},
      {"LogoEnabled", double(m.LogoEnabled), 0},
      {"VideoGroupFormat", double(m.VideoGroupFormat), 0},
      {"OutputMode", double(m.OutputMode), 2},
      {"TotalPlayTime", double(m.TotalPlayTime), 0},
      {"VideoCodec", double(m.VideoCodec), 0x20000032},
      {"AudioCodec", double(m.AudioCodec), 0x60013},
      {"FrameRate", m.FrameRate, 0.0},
      {"OutputBuffering", double(m.OutputBuffering), 90},
      {"PreviewMode", double(m.PreviewMode), 0},
      {"Width", double(m.Width), 320},
      {"Height", double(m.Height), 240},
      {"SamplesPerSec", double(m.SamplesPerSec), 44100},
      {"Channels", double(m.Channels), 2},
      {"BitsPerSample", double(m.BitsPerSample), 16},
      {"ResizeWidth", double(m.ResizeWidth), 0},
      {"ResizeHeight", double(m.ResizeHeight), 0},
      {"SourceKind", double(m.SourceKind), 0},
      {"VideoGroup.Exists", double(m.VideoGroup.Exists), 0},
      {"AudioGroup.Kind", double(m.AudioGroup.Kind), 1},
  };
  // The field name is printed on failure, since the two numbers alone would not tell which default
  // is off.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
  EXPECT_EQ(m.OutputPath, u"C:\\Output.wmv");
  EXPECT_TRUE(m.LogoPath.empty());
  EXPECT_TRUE(m.LogoData.empty());
  EXPECT_TRUE(m.Transitions.empty() && m.Effects.empty() && m.TextOverlays.empty());
}

TEST(TimelineModel, SystemLanguageIsTheStreamLanguage) {
  ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
  // A new model is made after each change of LC_ALL, because the language is taken when the model
  // is constructed. Korean gives language id 0x412; the C locale names no language and gives US
  // English, 0x409.
  EXPECT_EQ(CTimelineModel().StreamLanguage, 0x412u);
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(CTimelineModel().StreamLanguage, 0x409u);
  ::unsetenv("LC_ALL");
}

TEST(TimelineModel, SourcesArePlacedByPosition) {
  // A position may name an existing composition or track, or the next one to be created; a gap is
  // refused. With one track present, track 1 is accepted and track 2 is not. A clip id already on
  // the track is refused too. The expected shapes are empty where the first call fails, so a
  // refused track must not leave a new composition behind.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Shape video, audio;
  } cases[] = {
      {"the same clip twice", {{0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}}, {{{0}}}, {}},
      {"second track and second clip",
       {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}},
       {{{0, 1}, {0}}},
       {}},
      {"second audio composition", {{1, 0, 0, 0, 1}, {1, 1, 0, 0, 1}}, {}, {{{0}}, {{0}}}},
      {"main track as the editor builds it",
       {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 2, 0, 1}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}},
       {{{0}, {0}, {0}}},
       {{{0}, {0}}}},
      {"unknown kind", {{2, 0, 0, 0, 0}}, {}, {}},
      {"first composition not at position 0", {{0, 1, 0, 0, 0}}, {}, {}},
      {"first track not at position 0", {{0, 0, 1, 0, 0}}, {}, {}},
      {"skipped composition", {{0, 0, 0, 0, 1}, {0, 2, 0, 0, 0}}, {{{0}}}, {}},
      {"skipped track", {{0, 0, 0, 0, 1}, {0, 0, 2, 0, 0}}, {{{0}}}, {}},
      {"negative numbers", {{0, -1, 0, 0, 0}, {0, 0, -1, 0, 0}}, {}, {}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty model, and its steps run in order because later positions
    // depend on what earlier ones created.
    CTimelineModel m;
    for (const auto& s : c.steps) EXPECT_EQ(Add(m, s.kind, s.comp, s.track, s.id), s.expected) << c.what;
    EXPECT_EQ(ShapeOf(m.VideoGroup), c.video) << c.what;
    EXPECT_EQ(ShapeOf(m.AudioGroup), c.audio) << c.what;
    // Exists turns 1 with the first placed clip, so a group whose calls were all refused must
    // still read 0.
    EXPECT_EQ(m.VideoGroup.Exists, c.video.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(m.AudioGroup.Exists, c.audio.empty() ? 0 : 1) << c.what;
  }
}

TEST(TimelineModel, CountsGrowAndNeverShrink) {
  CTimelineModel m;
  // Builds two tracks, the first with clips 0, 1 and 2 and the second with clip 0. Clip 1 can
  // still join track 0 after track 1 has been created.
  ASSERT_EQ(Add(m, kVideo, 0, 0, 0), 1);
  ASSERT_EQ(Add(m, kVideo, 0, 1, 0), 1);
  ASSERT_EQ(Add(m, kVideo, 0, 0, 1), 1);
  ASSERT_EQ(Add(m, kVideo, 0, 0, 2), 1);
  EXPECT_EQ(m.VideoGroup.Compositions[0].TrackCount, 2);
  EXPECT_EQ(m.VideoGroup.Compositions[0].Tracks[0].ClipCount, 3);
  // Deleting the middle clip keeps the others in order and the count.
  EXPECT_EQ(m.DeleteSource(kVideo, 0, 0, 1), 1);
  EXPECT_EQ(ShapeOf(m.VideoGroup), (Shape{{{0, 2}, {0}}}));
  // Two clips are left but the count stays 3, so ClipCount must not be used as the number of clips
  // or as a bound for indexing Clips.
  EXPECT_EQ(m.VideoGroup.Compositions[0].Tracks[0].ClipCount, 3);
  // Emptied tracks stay.
  EXPECT_EQ(m.DeleteSource(kVideo, 0, 1, 0), 1);
  EXPECT_EQ(ShapeOf(m.VideoGroup), (Shape{{{0, 2}, {}}}));
  // One miss for each level of the lookup: a clip already deleted, a composition and a track that
  // were never made, a group without sources, and an unknown kind.
  struct Miss {
    int32_t kind, comp, track, id;
  } misses[] = {{kVideo, 0, 0, 1}, {kVideo, 1, 0, 0}, {kVideo, 0, 5, 0}, {kAudio, 0, 0, 0}, {7, 0, 0, 0}};
  for (const auto& miss : misses) EXPECT_EQ(m.DeleteSource(miss.kind, miss.comp, miss.track, miss.id), 0);
}

TEST(TimelineModel, EditOverwritesTheClip) {
  CTimelineModel m;
  // Different starting colours for the two clips make it visible below which of them takes the new
  // one.
  ASSERT_EQ(Add(m, kVideo, 0, 0, 0, 0x111111), 1);
  ASSERT_EQ(Add(m, kAudio, 0, 0, 0, 0x222222), 1);
  SourceInfo info;
  info.MediaFormat = 12;
  info.PlayTime = 9000;
  info.FrameRate = 29.97;
  info.VideoWidth = 640;
  info.Channels = 1;
  // The order is source start, source end, destination start, destination end; the first and last
  // values are checked below as SrcStartTime 100 and DestEndTime 2800.
  const SourceTimes times{100, 900, 2000, 2800};
  // The same edit runs on both groups, as the fields checked in the loop are overwritten alike for
  // video and audio; colour is the exception and is checked after it.
  for (int32_t kind : {kVideo, kAudio}) {
    EXPECT_EQ(m.EditSource(kind, 0, 0, 0, times, u"/media/new.mp4", info, 0x333333, 1), 1);
    const SourceClip& clip = m.Group(kind)->Compositions[0].Tracks[0].Clips[0];
    EXPECT_EQ(clip.Path, u"/media/new.mp4");
    EXPECT_EQ(clip.MediaFormat, 12);
    EXPECT_EQ(clip.PlayTime, 9000);
    EXPECT_EQ(clip.SrcStartTime, 100);
    EXPECT_EQ(clip.DestEndTime, 2800);
    EXPECT_DOUBLE_EQ(clip.FrameRate, 29.97);
    EXPECT_EQ(clip.VideoWidth, 640);
    EXPECT_EQ(clip.Channels, 1);
    EXPECT_EQ(clip.StretchMode, 1);
  }
  EXPECT_EQ(m.VideoGroup.Compositions[0].Tracks[0].Clips[0].Color, 0x333333u);  // a video clip takes the colour
  EXPECT_EQ(m.AudioGroup.Compositions[0].Tracks[0].Clips[0].Color, 0x222222u);  // an audio clip keeps its own
  // An edit never adds: an absent clip id, an unknown kind and a model without any composition all
  // give 0.
  EXPECT_EQ(m.EditSource(kVideo, 0, 0, 9, times, u"x", info, 0, 0), 0);
  EXPECT_EQ(m.EditSource(3, 0, 0, 0, times, u"x", info, 0, 0), 0);
  CTimelineModel empty;
  EXPECT_EQ(empty.EditSource(kVideo, 0, 0, 0, times, u"x", info, 0, 0), 0);
}

// Transitions and captions depend on the video group's composition, while an effect depends on the
// composition of its own group. The table varies which groups have a source and states the result
// of each call.
TEST(TimelineModel, RecordsNeedTheirComposition) {
  const RectSix zero{};
  const std::array<double, 5> params{0.5, 0, 0, 0, 0};
  TextOverlayRecord caption;
  caption.Type = 1000;
  caption.Text = u"hello";
  struct Case {
    const char* what;
    int32_t video_sources, audio_sources;
    bool reset_after;
    int32_t transition, video_effect, audio_effect, overlay;
  } cases[] = {
      {"nothing added", 0, 0, false, 0, 0, 0, 0},
      {"video only", 1, 0, false, 1, 1, 0, 1},
      {"audio only", 0, 1, false, 0, 0, 1, 0},
      {"both", 1, 1, false, 1, 1, 1, 1},
      {"after a reset", 1, 1, true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CTimelineModel m;
    if (c.video_sources) {
      ASSERT_EQ(Add(m, kVideo, 0, 0, 0), 1);
    }
    if (c.audio_sources) {
      ASSERT_EQ(Add(m, kAudio, 0, 0, 0), 1);
    }
    if (c.reset_after) {
      // A reset drops the compositions, so the calls below are refused as if no source had ever
      // been added.
      EXPECT_EQ(m.Reset(), 1);
    }
    // Names track 1 although Add made only track 0: the composition is what has to exist, the
    // track is not checked.
    EXPECT_EQ(m.AddTransition(0, 0, 1, 2, 0, 1000, zero, zero, kFade, u"Fade", 1.0), c.transition) << c.what;
    EXPECT_EQ(m.AddEffect(0, 0, 0, 0, 0, 1000, 3, 0, u"", 0, params), c.video_effect) << c.what;
    // Group 5 is neither video nor audio, yet the outcome follows the audio composition: anything
    // but the video group is handled as audio here.
    EXPECT_EQ(m.AddEffect(1, 5, 0, 0, 0, 1000, 1001, 7, u"ignored", 9, params), c.audio_effect) << c.what;
    EXPECT_EQ(m.AddTextOverlay(0, 0, 0, caption), c.overlay) << c.what;
    // No composition 1 in any case.
    EXPECT_EQ(m.AddTransition(1, 1, 0, 2, 0, 1000, zero, zero, kFade, u"Fade", 1.0), 0) << c.what;
    // The sizes show that a refused call stores nothing, including the one for composition 1
    // above.
    EXPECT_EQ(m.Transitions.size(), std::size_t(c.transition));
    EXPECT_EQ(m.Effects.size(), std::size_t(c.video_effect + c.audio_effect));
    EXPECT_EQ(m.TextOverlays.size(), std::size_t(c.overlay));
  }
}

TEST(TimelineModel, RecordsKeepTheirArguments) {
  CTimelineModel m;
  ASSERT_EQ(Add(m, kVideo, 0, 0, 0), 1);
  ASSERT_EQ(Add(m, kAudio, 0, 0, 0), 1);
  // Left, top, right, bottom, then width and height: 110 - 10 = 100 and 80 - 20 = 60.
  const RectSix source{10, 20, 110, 80, 100, 60};
  const RectSix dest{0, 0, 320, 240, 320, 240};
  ASSERT_EQ(m.AddTransition(4, 0, 1, 2, 500, 1500, source, dest, kFade, u"Fade", 0.25), 1);
  const TransitionRecord& t = m.Transitions[0];
  EXPECT_EQ(t.Id, 4);
  EXPECT_EQ(t.Track, 1);
  EXPECT_EQ(t.ApplyStep, 2);
  EXPECT_EQ(t.StartTime, 500);
  EXPECT_EQ(t.SourceRect, source);
  EXPECT_EQ(t.DestRect, dest);
  EXPECT_EQ(t.Clsid, kFade);
  EXPECT_EQ(t.Name, u"Fade");
  EXPECT_DOUBLE_EQ(t.Param, 0.25);

  const std::array<double, 5> params{1.5, 2, 3, 4, 5};
  ASSERT_EQ(m.AddEffect(7, 0, 0, 0, 0, 900, 3, 11, u"/fx/frame.png", 128, params), 1);
  // Same arguments as the video effect, so the differences below come from the group alone: the
  // audio record keeps kind and parameters, but type, text and alpha stay at 0 and empty.
  ASSERT_EQ(m.AddEffect(8, 1, 0, 0, 0, 900, 1001, 11, u"/fx/frame.png", 128, params), 1);
  // Both references are taken after the second add, so that growth of the list cannot leave the
  // first one dangling.
  const EffectRecord& video = m.Effects[0];
  const EffectRecord& audio = m.Effects[1];
  EXPECT_EQ(video.Group, kVideo);
  EXPECT_EQ(video.Type, 11);
  EXPECT_EQ(video.Text, u"/fx/frame.png");
  EXPECT_EQ(video.AlphaValue, 128);
  EXPECT_EQ(video.Param, params);
  EXPECT_EQ(audio.Group, kAudio);
  EXPECT_EQ(audio.EffectKind, 1001);
  EXPECT_EQ(audio.Type, 0);
  EXPECT_TRUE(audio.Text.empty());
  EXPECT_EQ(audio.AlphaValue, 0);
  EXPECT_EQ(audio.Param, params);

  TextOverlayRecord caption;
  caption.Id = 99;  // the arguments decide the id and place
  caption.Type = 4001;
  caption.Font = u"Arial";
  caption.FontColor = 0x00FF00FF;
  caption.Left = 12;
  caption.Text = u"first##ZENT##ARIL##second";
  // Id 3 replaces the 99 set in the caption, and track 2 is stored although the model has only
  // track 0.
  ASSERT_EQ(m.AddTextOverlay(3, 0, 2, caption), 1);
  EXPECT_EQ(m.TextOverlays[0].Id, 3);
  EXPECT_EQ(m.TextOverlays[0].Track, 2);
  EXPECT_EQ(m.TextOverlays[0].Type, 4001);
  EXPECT_EQ(m.TextOverlays[0].FontColor, 0x00FF00FFu);
  EXPECT_EQ(m.TextOverlays[0].Left, 12);
  EXPECT_EQ(m.TextOverlays[0].Text, caption.Text);
}

TEST(TimelineModel, DeletesRemoveTheFirstMatch) {
  CTimelineModel m;
  ASSERT_EQ(Add(m, kVideo, 0, 0, 0), 1);
  const std::array<double, 5> p{};
  // Kinds 1 and 2 share id 5 and kind 3 gets id 6. Unlike clip ids on a track, effect ids may
  // repeat, and the kind tells afterwards which record was removed.
  for (int32_t kind : {1, 2, 3}) ASSERT_EQ(m.AddEffect(kind == 3 ? 6 : 5, 0, 0, 0, 0, 100, kind, 0, u"", 0, p), 1);
  EXPECT_EQ(m.DeleteEffect(5), 1);
  ASSERT_EQ(m.Effects.size(), 2u);
  EXPECT_EQ(m.Effects[0].EffectKind, 2);  // only the earlier of the two with id 5 went
  EXPECT_EQ(m.DeleteEffect(42), 0);
  EXPECT_EQ(m.DeleteTransition(0), 0);
  EXPECT_EQ(m.DeleteTextOverlay(0), 0);
  TextOverlayRecord caption;
  // The caption and the transition both use id 1. Each delete searches its own list, so removing
  // the caption leaves the transition for the next call to find.
  ASSERT_EQ(m.AddTextOverlay(1, 0, 0, caption), 1);
  ASSERT_EQ(m.AddTransition(1, 0, 0, 2, 0, 10, {}, {}, kFade, u"", 0), 1);
  EXPECT_EQ(m.DeleteTextOverlay(1), 1);
  EXPECT_EQ(m.DeleteTransition(1), 1);
  EXPECT_TRUE(m.TextOverlays.empty() && m.Transitions.empty());
}

TEST(TimelineModel, ResetKeepsSettingsAndExistence) {
  CTimelineModel m;
  ASSERT_EQ(Add(m, kVideo, 0, 0, 0), 1);
  ASSERT_EQ(Add(m, kAudio, 0, 0, 0), 1);
  m.Width = 640;
  m.FrameRate = 29.97;
  m.SetOutputPath(u"/out/movie.mp4");
  ASSERT_EQ(m.AddTransition(0, 0, 1, 2, 0, 10, {}, {}, kFade, u"", 0), 1);
  EXPECT_EQ(m.Reset(), 1);
  EXPECT_TRUE(m.VideoGroup.Compositions.empty() && m.AudioGroup.Compositions.empty());
  EXPECT_TRUE(m.Transitions.empty());
  // Exists stays 1 with no composition left, so it does not prove that Compositions has an element
  // to index.
  EXPECT_EQ(m.VideoGroup.Exists, 1);
  EXPECT_EQ(m.Width, 640);
  EXPECT_DOUBLE_EQ(m.FrameRate, 29.97);
  EXPECT_EQ(m.OutputPath, u"/out/movie.mp4");
  // The first source after the reset creates composition and track again.
  EXPECT_EQ(Add(m, kVideo, 0, 0, 0), 1);
  // Placement starts over at position 0, with nothing left of the earlier tracks.
  EXPECT_EQ(ShapeOf(m.VideoGroup), (Shape{{{0}}}));
  // Accepted again, now that the new source has brought composition 0 back.
  EXPECT_EQ(m.AddTransition(0, 0, 1, 2, 0, 10, {}, {}, kFade, u"", 0), 1);
}

TEST(TimelineModel, TextsAreCutToTheirFields) {
  const std::u16string long_path(300, u'p');
  // Cutting between the two units would leave half a character. With 16 letters before it the pair
  // would need width 18, so at 17 the cut falls back to 16 units; with 15 letters it ends exactly
  // at 17 and only the x is lost.
  const std::u16string pair = u"\U0001F3AC";  // two UTF-16 units
  struct Case {
    const char* what;
    std::u16string text;
    std::size_t width;
    std::u16string expected;
  } cases[] = {
      {"short", u"abc", 17, u"abc"},
      {"exact", std::u16string(17, u'n'), 17, std::u16string(17, u'n')},
      {"long", std::u16string(20, u'n'), 17, std::u16string(17, u'n')},
      {"pair across the edge", std::u16string(16, u'n') + pair, 17, std::u16string(16, u'n')},
      {"pair inside", std::u16string(15, u'n') + pair + u"x", 17, std::u16string(15, u'n') + pair},
  };
  for (const auto& c : cases) EXPECT_EQ(CutToField(c.text, c.width), c.expected) << c.what;

  // The widths of the records, written out: a test that compared with the
  // header's own constants would follow them when they change.
  CTimelineModel m;
  // The default info is enough, as only the length of the stored path matters here. This source
  // also creates the composition that the records below need.
  SourceInfo info;
  ASSERT_EQ(m.AddSource(kVideo, 0, 0, 0, {}, long_path, info, 0, 0), 1);
  EXPECT_EQ(m.VideoGroup.Compositions[0].Tracks[0].Clips[0].Path.size(), 259u);
  ASSERT_EQ(m.AddTransition(0, 0, 0, 2, 0, 10, {}, {}, kFade, std::u16string(40, u'x'), 0), 1);
  EXPECT_EQ(m.Transitions[0].Name.size(), 17u);
  // The video group is used on purpose, because an audio effect would drop the text and leave
  // nothing to measure.
  ASSERT_EQ(m.AddEffect(0, 0, 0, 0, 0, 10, 3, 0, long_path, 0, {}), 1);
  EXPECT_EQ(m.Effects[0].Text.size(), 259u);
  TextOverlayRecord caption;
  caption.Font = std::u16string(40, u'f');
  caption.Text = std::u16string(600, u't');
  ASSERT_EQ(m.AddTextOverlay(0, 0, 0, caption), 1);
  EXPECT_EQ(m.TextOverlays[0].Font.size(), 15u);
  EXPECT_EQ(m.TextOverlays[0].Text.size(), 511u);
  // The setter cuts the path as well: 300 units go in and 259 are kept.
  m.SetOutputPath(long_path);
  EXPECT_EQ(m.OutputPath.size(), 259u);
}

}  // namespace
}  // namespace vidrune
