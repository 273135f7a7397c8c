// The TimelineEditor class in-process: how its settings and descriptions
// reach the model, and the engine client's reset road taken again and again
// on one object (previews and an encode each time), which the sanitizer
// build checks for leaks and freed memory.
#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com/bstr.h"
#include "com/object.h"
#include "registry/scoped_registry.h"
#include "server/timeline_editor_object.h"
#include "testing/graph_testing.h"
#include "win/video_surface.h"
#include "testing/module_registration.h"

namespace vidrune {
namespace {
namespace fs = std::filesystem;

// Drives timeline editors through their COM interface, then casts to the class behind it to read
// what the calls left in the model. The first tests need no media: they cover encoder names,
// corrected output settings, settings kept across a reset, and adding and deleting records. The
// last test uses a registry and clip prepared once for its suite, and takes one editor through
// reset, description, build and playback in four rounds. The calls answer twice: the HRESULT stays
// S_OK even when a request is refused, and the out value tells 1 for done or 0 for refused, so
// both are checked.
ComPtr<ITimelineEditor> NewEditor() {
  ComPtr<ITimelineEditor> editor;
  EXPECT_EQ(vs::CreateObject<CTimelineEditor>(nullptr, IID_ITimelineEditor, editor.PutVoid()), S_OK);
  return editor;
}

// The cast is unchecked and holds because NewEditor creates exactly this class. The pointer is
// borrowed: it takes no reference and is good only while the ComPtr lives.
CTimelineEditor* Object(const ComPtr<ITimelineEditor>& editor) { return static_cast<CTimelineEditor*>(editor.Get()); }

TEST(TimelineEditor, EncoderNamesCompareExactly) {
  auto editor = NewEditor();
  // Names match by case, so "wmv1", "h264" and the empty name all fall back to 0x20000032, the id
  // that "WMV3" gets.
  struct Case {
    const char* name;
    uint32_t id;
  } cases[] = {{"WMV1", 0x20000030}, {"WMV2", 0x20000031}, {"H264", 0x20000051}, {"WMV3", 0x20000032},
               {"wmv1", 0x20000032}, {"", 0x20000032},     {"h264", 0x20000032}};
  for (const Case& c : cases) {
    INT r = 0;
    ASSERT_EQ(editor->SetVideoEncoder(vs::Bstr(c.name).Get(), &r), S_OK);
    // The fallback is not reported: an unknown name answers 1 just as a known one does.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Object(editor)->VideoCodecId(), c.id) << c.name;
  }
}

TEST(TimelineEditor, InitEncodingCorrectsTheOutputSettings) {
  // A frame rate of 100.0 is kept while 1.0 and 100.5 become 24. Sample rates of 8000 and 48000
  // are kept, 7999 becomes 22050 and 48001 becomes 48000. Channel counts of 0, 3 and 6 become 2,
  // and sample sizes of 0, 24 and 32 bits become 16.
  struct Case {
    double fps;
    INT samples, channels, bits;
    double stored_fps;
    int32_t stored_samples, stored_channels, stored_bits;
  } cases[] = {
      {1.0, 7999, 3, 24, 24.0, 22050, 2, 16},    {100.0, 48001, 1, 8, 100.0, 48000, 1, 8},
      {100.5, 44100, 2, 16, 24.0, 44100, 2, 16}, {29.97, 8000, 0, 0, 29.97, 8000, 2, 16},
      {-5.0, 48000, 6, 32, 24.0, 48000, 2, 16},
  };
  for (const Case& c : cases) {
    // A new editor for each case, so that no stored value can be left over from the case before.
    auto editor = NewEditor();
    INT r = 0;
    ASSERT_EQ(editor->InitEncoding(vs::Bstr("C:\\out\\movie.wmv").Get(), c.fps, 640, 360, c.samples, c.channels, c.bits,
                                   77, &r),
              S_OK);
    EXPECT_EQ(r, 1);
    const CTimelineModel& m = *Object(editor)->Model();
    EXPECT_DOUBLE_EQ(m.FrameRate, c.stored_fps) << c.fps;
    EXPECT_EQ(m.SamplesPerSec, c.stored_samples) << c.samples;
    EXPECT_EQ(m.Channels, c.stored_channels) << c.channels;
    EXPECT_EQ(m.BitsPerSample, c.stored_bits) << c.bits;
    EXPECT_EQ(m.Width, 640);
    EXPECT_EQ(m.Height, 360);
    EXPECT_EQ(m.OutputBuffering, 77);
    EXPECT_EQ(m.OutputPath, u"C:\\out\\movie.wmv");
  }
}

TEST(TimelineEditor, SettingsReachTheModelAndInitSettingKeepsTheObjectsOwn) {
  auto editor = NewEditor();
  LONG value = 0;
  ASSERT_EQ(editor->get_GraphState(&value), S_OK);
  EXPECT_EQ(value, 256);
  editor->put_VideoKBitrate(2000);
  editor->get_VideoKBitrate(&value);
  EXPECT_EQ(value, 2000);
  // One put feeds two fields in different units: 2000 is stored as 2000 * 1000 in VideoBitrate and
  // unscaled in Mp4VideoKBitrate.
  EXPECT_EQ(Object(editor)->Model()->VideoBitrate, 2000000);
  EXPECT_EQ(Object(editor)->Model()->Mp4VideoKBitrate, 2000);
  editor->put_AudioKBitrate(96);
  EXPECT_EQ(Object(editor)->Model()->Mp4AudioKBitrate, 96);
  editor->put_SecondsPerKeyframe(3);
  EXPECT_EQ(Object(editor)->Model()->Mp4SecondsPerKeyframe, 3);
  // Widths are cut to a multiple of 4 and heights to a multiple of 2, both towards zero: 322 gives
  // 320 and 241 gives 240, while -5 gives -4 and -3 gives -2.
  struct Resize {
    LONG width, height, stored_width, stored_height;
  } sizes[] = {{322, 241, 320, 240}, {-5, -3, -4, -2}, {640, 360, 640, 360}};
  for (const Resize& s : sizes) {
    editor->put_ResizeVideoWidth(s.width);
    editor->put_ResizeVideoHeight(s.height);
    EXPECT_EQ(Object(editor)->Model()->ResizeWidth, s.stored_width);
    EXPECT_EQ(Object(editor)->Model()->ResizeHeight, s.stored_height);
  }
  editor->put_MediaFormat(7);
  INT r = 0;
  ASSERT_EQ(editor->SetVideoEncoder(vs::Bstr("H264").Get(), &r), S_OK);
  ASSERT_EQ(editor->InitSetting(&r), S_OK);
  EXPECT_EQ(r, 1);
  // The model starts over; the object's own values stay.
  EXPECT_EQ(Object(editor)->Model()->Mp4VideoKBitrate, 0);
  EXPECT_EQ(Object(editor)->Model()->ResizeWidth, 0);
  // The put wrote 96 to the object as well as to the model, and only the model was reset. A caller
  // that wants its bitrates in the new model has to put them again after InitSetting.
  editor->get_AudioKBitrate(&value);
  EXPECT_EQ(value, 96);
  editor->get_MediaFormat(&value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Object(editor)->VideoCodecId(), 0x20000051u);
}

TEST(TimelineEditor, DescriptionsGoToTheModelWithItsRefusals) {
  auto editor = NewEditor();
  // Starting at -1 shows that a later 0 was written by the call.
  INT r = -1;
  LONG l = -1;
  const GUID fade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");
  // Records need their composition first; a null class identity is refused.
  ASSERT_EQ(editor->AddTransition(0, 0, 1, 2, 0, 500, &fade, vs::Bstr("f").Get(), 0, &l), S_OK);
  EXPECT_EQ(l, 0);
  // These properties describe the next source: AddVideoSourceFile copies them into the clip it
  // makes, so they have to be put before the call.
  editor->put_MediaFormat(3);
  editor->put_VideoWidth(320);
  editor->put_FrameRate(25.0);
  // The source range 100 to 1100 is placed at 0 to 1000 on the timeline.
  ASSERT_EQ(editor->AddVideoSourceFile(vs::Bstr("/media/a.avi").Get(), 0, 0, 0, 100, 1100, 0, 1000, 0xFF, 2, &r), S_OK);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(editor->AddVideoSourceFile(vs::Bstr("/media/a.avi").Get(), 0, 0, 0, 0, 1000, 0, 1000, 0, 0, &r), S_OK);
  EXPECT_EQ(r, 0);  // the id is on the track already
  ASSERT_EQ(editor->AddVideoSourceFile(vs::Bstr("/media/b.avi").Get(), 2, 0, 0, 0, 1000, 0, 1000, 0, 0, &r), S_OK);
  EXPECT_EQ(r, 0);  // composition 2 is not the next one
  // The same ids are accepted here because sound is kept apart from the video tracks.
  ASSERT_EQ(editor->AddAudioSourceFile(vs::Bstr("/media/a.avi").Get(), 0, 0, 0, 0, 1000, 0, 1000, &r), S_OK);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(editor->AddTransition(0, 0, 1, 2, 0, 500, nullptr, vs::Bstr("f").Get(), 0, &l), S_OK);
  EXPECT_EQ(l, 0);
  ASSERT_EQ(editor->AddTransition(0, 0, 1, 2, 0, 500, &fade, vs::Bstr("f").Get(), 0.5, &l), S_OK);
  EXPECT_EQ(l, 1);
  // A picture-in-picture is stored as one more record in Transitions, so the list holds two
  // afterwards and DeleteTransition(1) below removes this one.
  ASSERT_EQ(editor->AddPIP(1, 0, 0, 2, 0, 1000, 10, 20, 110, 80, 0, 0, 320, 240, &l), S_OK);
  EXPECT_EQ(l, 1);
  ASSERT_EQ(editor->AddEffect(0, 1, 0, 0, 0, 1000, 1001, 9, vs::Bstr("x").Get(), 5, 0.8, 0, 0, 0, 0, &l), S_OK);
  EXPECT_EQ(l, 1);
  ASSERT_EQ(editor->AddGlyphora(0, 0, 0, 0, 1000, 1000, vs::Bstr("Arial").Get(), 30, 0xFFFFFF, 1, 0, 0, 0, 1, 2, 3, 4,
                                1, 2, vs::Bstr("Hello").Get(), &l),
            S_OK);
  EXPECT_EQ(l, 1);

  // The reference is used again after the deletions, so it relies on DeleteTimelineParam emptying
  // this model in place.
  const CTimelineModel& m = *Object(editor)->Model();
  // This refers into the clip list and must not be read once DeleteVideoSourceFile has removed the
  // clip.
  const SourceClip& clip = m.VideoGroup.Compositions.at(0).Tracks.at(0).Clips.at(0);
  EXPECT_EQ(clip.Path, u"/media/a.avi");
  EXPECT_EQ(clip.MediaFormat, 3);
  EXPECT_EQ(clip.VideoWidth, 320);
  EXPECT_DOUBLE_EQ(clip.FrameRate, 25.0);
  EXPECT_EQ(clip.SrcStartTime, 100);
  EXPECT_EQ(clip.Color, 0xFFu);
  // The size is asserted before indexing, since operator[] does not check its range.
  ASSERT_EQ(m.Transitions.size(), 2u);
  EXPECT_EQ(m.Transitions[0].Clsid, fade);
  EXPECT_EQ(m.Transitions[0].Name, u"f");
  EXPECT_DOUBLE_EQ(m.Transitions[0].Param, 0.5);
  // The last two numbers are derived from the first four: 110 - 10 = 100 wide and 80 - 20 = 60
  // high.
  EXPECT_EQ(m.Transitions[1].SourceRect, (RectSix{10, 20, 110, 80, 100, 60}));
  EXPECT_EQ(m.Transitions[1].DestRect, (RectSix{0, 0, 320, 240, 320, 240}));
  // AddPIP takes neither a class identity nor a name, so the editor supplies this fixed identity
  // and an empty name.
  EXPECT_EQ(m.Transitions[1].Clsid, MakeGuid("{BB44391D-6ABD-422F-9E2E-385C9DFF51FC}"));
  EXPECT_EQ(m.Transitions[1].Name, u"");
  ASSERT_EQ(m.Effects.size(), 1u);
  EXPECT_EQ(m.Effects[0].Group, 1);
  EXPECT_DOUBLE_EQ(m.Effects[0].Param[0], 0.8);
  ASSERT_EQ(m.TextOverlays.size(), 1u);
  EXPECT_EQ(m.TextOverlays[0].Text, u"Hello");
  EXPECT_EQ(m.TextOverlays[0].Font, u"Arial");
  EXPECT_EQ(m.TextOverlays[0].Bottom, 4);

  // Deleting by id; an unknown id is refused.
  ASSERT_EQ(editor->DeleteTransition(1, &l), S_OK);
  EXPECT_EQ(l, 1);
  ASSERT_EQ(editor->DeleteEffect(7, &l), S_OK);
  EXPECT_EQ(l, 0);
  ASSERT_EQ(editor->DeleteGlyphora(0, &l), S_OK);
  EXPECT_EQ(l, 1);
  ASSERT_EQ(editor->DeleteVideoSourceFile(0, 0, 0, &r), S_OK);
  EXPECT_EQ(r, 1);
  // Emptying the description keeps the output settings.
  editor->put_VideoKBitrate(900);
  ASSERT_EQ(editor->DeleteTimelineParam(&r), S_OK);
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(m.Transitions.empty());
  EXPECT_TRUE(m.VideoGroup.Compositions.empty());
  EXPECT_EQ(m.VideoBitrate, 900000);
}

// Registration and the ffmpeg run happen once for the suite, and its tests share the results.
class ResetRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a driver already set in the environment; otherwise sound goes to
    // SDL's dummy driver and no audio device is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The scoped registry has to exist before the modules are registered, and its folder also
    // holds the clip and the encoded file.
    registry_ = new vs::ScopedRegistry;
    for (const char* module : {"VarnothEncoders.so", "Boxwright.so", "Glyphora.so"})
      ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
    clip_ = registry_->Folder().File("clip.mp4");
    ASSERT_TRUE(vs::testing::RunCommand(
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=160x120:r=10:d=2 -f lavfi -i "
        "sine=d=2:r=44100 -ac 2 -c:v libx264 -c:a aac -shortest '" +
            clip_ + "'",
        nullptr));
  }
  static void TearDownTestSuite() {
    delete registry_;
    // Cleared so that no test can reach the deleted registry through the static pointer.
    registry_ = nullptr;
  }
  static inline vs::ScopedRegistry* registry_ = nullptr;
  static inline std::string clip_;
};

// close, delete parameters, release, init; describe; build; preview or
// encode; the same object each time.
TEST_F(ResetRoad, TheSameObjectRebuildsForEveryProject) {
  auto editor = NewEditor();
  const GUID fade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    INT r = 0;
    LONG l = 0;
    // In round 0 nothing has been built yet, so the whole reset must also succeed on a new editor.
    editor->pv_Close();
    ASSERT_EQ(editor->DeleteTimelineParam(&r), S_OK);
    ASSERT_EQ(editor->ReleaseTimeline(&r), S_OK);
    ASSERT_EQ(editor->InitSetting(&r), S_OK);
    // Rounds 0, 1 and 3 preview and round 2 encodes, which covers the change from preview to
    // encode and back.
    const bool encode = round == 2;
    const std::string out = registry_->Folder().File("round" + std::to_string(round) + ".mp4");
    editor->put_VideoKBitrate(300);
    editor->put_AudioKBitrate(64);
    editor->put_SecondsPerKeyframe(1);
    ASSERT_EQ(editor->SetVideoEncoder(vs::Bstr("H264").Get(), &r), S_OK);
    editor->put_PreviewMode(encode ? 0 : 1);
    ASSERT_EQ(editor->InitEncoding(vs::Bstr(out).Get(), 10.0, 160, 120, 44100, 2, 16, 90, &r), S_OK);
    // A colour, then the clip over a crossfade, and the clip's sound.
    editor->put_MediaFormat(99);
    // The timeline end grows with the round, from 1000 to 1300, while the source range stays 0 to
    // 1000, so each round's description differs from the last.
    ASSERT_EQ(editor->AddVideoSourceFile(vs::Bstr("").Get(), 0, 0, 0, 0, 1000, 0, 1000 + 100 * round, 0x00FF00, 2, &r),
              S_OK);
    ASSERT_EQ(r, 1);
    // The format stays on the object, so 99 would otherwise be applied to the file clip too.
    editor->put_MediaFormat(0);
    // The clip's 2000 ms start at 500, so it overlaps the colour during the transition from 500 to
    // 1000 and the timeline ends at 2500.
    ASSERT_EQ(editor->AddVideoSourceFile(vs::Bstr(clip_).Get(), 0, 1, 0, 0, 2000, 500, 2500, 0, 0, &r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor->AddAudioSourceFile(vs::Bstr(clip_).Get(), 0, 0, 0, 0, 2000, 500, 2500, &r), S_OK);
    ASSERT_EQ(editor->AddTransition(0, 0, 1, 2, 500, 1000, &fade, vs::Bstr("").Get(), 0, &l), S_OK);
    ASSERT_EQ(editor->AddGlyphora(0, 0, 0, 0, 1000, 1000, vs::Bstr("Arial").Get(), 20, 0xFFFFFF, 0, 0, 0, 0, 80, 60, 0,
                                  0, 0, 0, vs::Bstr("caption").Get(), &l),
              S_OK);
    // The build comes after the whole description and before SetMP4Encoding or SetPreview, which
    // choose where it goes.
    ASSERT_EQ(editor->SetTimeline(&r), S_OK);
    ASSERT_EQ(r, 1);
    if (encode) {
      ASSERT_EQ(editor->SetMP4Encoding(&r), S_OK);
      ASSERT_EQ(r, 1);
      ASSERT_EQ(editor->Run(&r), S_OK);
      LONG position = 0, duration = 0;
      editor->get_Duration(&duration);
      // Run returns while the encode is still going, so the position is polled, and the deadline
      // keeps a stalled encode from hanging the test. Were the duration 0, the loop would be
      // skipped and the check for 2500 would fail.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (position < duration && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        editor->get_CurrentPosition(&position);
      }
      EXPECT_EQ(position, 2500);
      editor->Stop(&r);
      continue;  // the next reset releases the writer
    }
    ASSERT_EQ(editor->SetPreview(&r), S_OK);
    ASSERT_EQ(r, 1);
    std::shared_ptr<vs::VideoSurface> surface;
    HWND window = vs::CreateDetachedVideoSurface(&surface);
    ASSERT_EQ(editor->SetVideoWnd(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(window)), &r), S_OK);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(editor->Run(&r), S_OK);
    EXPECT_EQ(r, 1);
    // The graph must have delivered to the surface before it is paused, so the pause acts on a
    // preview that is really running.
    EXPECT_TRUE(surface->WaitForCount(2, 10000));
    ASSERT_EQ(editor->Pause(&r), S_OK);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(editor->Run(&r), S_OK);
    EXPECT_EQ(r, 1);  // after a pause it runs again
    ASSERT_EQ(editor->Run(&r), S_OK);
    EXPECT_EQ(r, 0);  // already running
    ASSERT_EQ(editor->SetAbsolutePosition(1500, 0, &r), S_OK);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(editor->Stop(&r), S_OK);
    // Stop comes first, so the graph is no longer playing into the window when it is detached.
    vs::DetachVideoSurface(window);
  }
  INT r = 0;
  // No further reset follows the last round, so its preview graph is released here.
  editor->ReleaseTimeline(&r);
  // Checked at the very end, so the encoded file must also outlive the reset and preview of round
  // 3.
  ASSERT_TRUE(fs::exists(registry_->Folder().File("round2.mp4")));
}

}  // namespace
}  // namespace vidrune
