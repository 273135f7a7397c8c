/*
 * Checks subtitles at three depths: text conversion from SRT to ASS, a loaded track blended
 * straight into a picture buffer, and the renderer filter inside a running graph. The graph tests
 * run the same source twice, once directly into the collector and once through the renderer, and
 * compare the two runs frame by frame. The caption files are written to a temporary folder that
 * belongs to one test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf.h"
#include "com/ptr.h"
#include "components/direct_vob_sub.h"
#include "components/srt_to_ass.h"
#include "components/subtitle_blend.h"
#include "components/subtitle_track.h"
#include "dshow/guids.h"
#include "testing/graph_testing.h"

namespace fs = std::filesystem;
using namespace vs::components;
using vs::testing::Collector;
using vs::testing::Delivered;
using vs::testing::MakeFilter;
using vs::testing::RawSource;
using vs::testing::RawSourcePlan;
using vs::testing::TestGraph;

namespace {
constexpr int kWidth = 320, kHeight = 240, kFrames = 45;  // 1.5 s at 30 frames per second

// One caption from 0.5 s to 1.0 s, in both file forms.
constexpr char kAss[] =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
    "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, OutlineColour, BorderStyle, Outline, Alignment, "
    "MarginV\nStyle: Default,DejaVu Sans,36,&H00FFFFFF,&H00000000,1,2,2,20\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Text\n"
    "Dialogue: 0,0:00:00.50,0:00:01.00,Default,HELLO WORLD\n";
// The mark, the CRLF line ends and the bold tag all have to be coped with on the way to the
// caption. The literal is split after the mark because "\xBF1" would be read as a single
// hexadecimal escape that is too large for a char.
constexpr char kSrt[] = "\xEF\xBB\xBF" "1\r\n00:00:00,500 --> 00:00:01,000\r\n<b>HELLO</b> WORLD\r\n\r\n";

class SubtitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/subtitles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The frames of the test source, through the subtitle renderer when
  // subtitle is given (put_FileName's result in *loaded).
  static std::vector<Delivered> Frames(const std::string* subtitle, HRESULT* loaded) {
    TestGraph g;
    RawSourcePlan plan;
    plan.frames = kFrames;
    auto source = MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
    Collector* collector = nullptr;
    auto sink = MakeFilter<Collector>(&collector);
    EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
    EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
    if (subtitle) {
      ComPtr<IBaseFilter> vobsub;
      EXPECT_EQ(CDirectVobSub::Create(nullptr, IID_IBaseFilter, vobsub.PutVoid()), S_OK);
      EXPECT_EQ(g.Add(vobsub.Get(), kDirectVobSubName), S_OK);
      // The file is loaded after the renderer's input is connected and before its output is, so a
      // failed load is followed by a normal connection to the collector and the graph still runs.
      EXPECT_EQ(g.Connect(source.Get(), vobsub.Get()), S_OK);
      *loaded = vobsub.As<IDirectVobSub>()->put_FileName(vs::Utf8ToUtf16(*subtitle).c_str());
      EXPECT_EQ(g.Connect(vobsub.Get(), sink.Get()), S_OK);
    } else {
      EXPECT_EQ(g.Connect(source.Get(), sink.Get()), S_OK);
    }
    EXPECT_EQ(g.RunToEnd(), EC_COMPLETE);
    // The samples are returned by value because the collector belongs to the graph and sink
    // pointers that end with this function.
    return collector->Samples();
  }

  // Pixels of a bottom-up RGB24 frame, in the rows [top, bottom) counted
  // from the top of the picture, that differ from the reference by more than
  // a faint change.
  static int ChangedPixels(const Delivered& frame, const Delivered& reference, int top, int bottom) {
    // A row is 320 * 3 = 960 bytes, already a multiple of four, so the RGB24 rows carry no
    // padding.
    const int stride = kWidth * 3;
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
      // The top picture row is stored last: y = 0 reads row 239, at byte 229440.
      std::size_t row = std::size_t(kHeight - 1 - y) * stride;
      for (int x = 0; x < kWidth; ++x) {
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference += std::abs(frame.data[row + x * 3 + c] - reference.data[row + x * 3 + c]);
        // The limit applies to the sum over three channels: a change of 20 in each gives 60 and is
        // not counted, 21 in each gives 63 and is.
        if (difference > 60) ++changed;
      }
    }
    return changed;
  }

  fs::path folder_;
};
}  // namespace

TEST_F(SubtitleTest, DrawsTheCaptionOnlyInsideItsTimeSpan) {
  // The null result pointer is fine here, since Frames writes through it only when a subtitle is
  // given.
  auto reference = Frames(nullptr, nullptr);
  ASSERT_EQ(reference.size(), std::size_t(kFrames));
  for (const auto& [name, text] : {std::pair{"caption.ass", kAss}, std::pair{"caption.srt", kSrt}}) {
    SCOPED_TRACE(name);
    // Starts as a failure so that the S_OK expected below can only come from put_FileName.
    HRESULT loaded = E_FAIL;
    std::string path = Write(name, text);
    auto frames = Frames(&path, &loaded);
    EXPECT_EQ(loaded, S_OK);
    ASSERT_EQ(frames.size(), reference.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // Start times count units of 100 ns, so 0.5 s is 5000000 and 1.0 s is 10000000. The end is
      // exclusive: a frame that starts at exactly 1.0 s must be untouched.
      bool inside = frames[i].start >= 5000000 && frames[i].start < 10000000;
      if (inside) {
        // Text must appear in rows 160 to 239 and nothing may change in rows 0 to 119. The rows
        // between are left unchecked, which gives the font's height some room.
        EXPECT_GT(ChangedPixels(frames[i], reference[i], kHeight * 2 / 3, kHeight), 200) << "frame " << i;
        EXPECT_EQ(ChangedPixels(frames[i], reference[i], 0, kHeight / 2), 0) << "frame " << i;
      } else {
        EXPECT_EQ(frames[i].data, reference[i].data) << "frame " << i << " is untouched";
      }
    }
  }
}

TEST_F(SubtitleTest, UnreadableFilesFailAndLeaveFramesUntouched) {
  auto reference = Frames(nullptr, nullptr);
  // A null text means the file is never written. The ASS case has well-formed headers but no
  // dialogue, so a file without captions counts as a failure too.
  const std::pair<const char*, const char*> cases[] = {
      {"missing.srt", nullptr},
      {"garbage.srt", "this is no subtitle file\n"},
      {"empty.ass", "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"},
      {"empty.srt", ""},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    std::string path = text ? Write(name, text) : (folder_ / name).string();
    // Starts as success, the reverse of the drawing test, so the failure has to come from the
    // call.
    HRESULT loaded = S_OK;
    auto frames = Frames(&path, &loaded);
    EXPECT_TRUE(FAILED(loaded));
    // An equal frame count shows that the renderer still connects and passes everything on after a
    // failed load.
    ASSERT_EQ(frames.size(), reference.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].data, reference[i].data) << "frame " << i;
  }
}

TEST_F(SubtitleTest, FileNameIsKeptAndBounded) {
  ComPtr<IDirectVobSub> vobsub;
  ASSERT_EQ(CDirectVobSub::Create(nullptr, IDirectVobSub::iid, vobsub.PutVoid()), S_OK);
  std::string path = Write("caption.ass", kAss);
  std::u16string path16 = vs::Utf8ToUtf16(path);
  EXPECT_EQ(vobsub->put_FileName(path16.c_str()), S_OK);
  // get_FileName is given no buffer size, so the buffer must hold the longest path and its
  // terminator.
  OLECHAR name[kLongestSubtitlePath + 1] = {};
  EXPECT_EQ(vobsub->get_FileName(name), S_OK);
  EXPECT_EQ(std::u16string(name), path16);
  // One character over the limit, the shortest path that must be refused.
  std::u16string too_long(kLongestSubtitlePath + 1, u'a');
  EXPECT_EQ(vobsub->put_FileName(too_long.c_str()), E_INVALIDARG);
  EXPECT_EQ(vobsub->put_FileName(nullptr), E_POINTER);
}

// RGB32 and YV12 pictures: the caption lands at the bottom of the picture,
// whatever the row order, and leaves the top alone.
TEST_F(SubtitleTest, BlendsOntoEveryLayout) {
  SubtitleTrack track;
  ASSERT_EQ(track.Load(Write("caption.ass", kAss)), S_OK);
  struct Case {
    GUID subtype;
    bool bottom_up;
  };
  for (const Case& c : {Case{MEDIASUBTYPE_RGB32, true}, Case{MEDIASUBTYPE_RGB32, false}, Case{MEDIASUBTYPE_YV12, false}}) {
    PictureLayout layout{c.subtype, kWidth, kHeight, c.bottom_up};
    const bool yv12 = c.subtype == MEDIASUBTYPE_YV12;
    // A dark ground of 40 stays well below the brightness limit of 180 used further down, so only
    // caption pixels are counted.
    std::vector<std::uint8_t> picture(PictureBytes(layout), 40);
    // In YV12 the 76800 luma bytes come first; the two chroma planes after them start at 128,
    // which is neutral.
    if (yv12) std::fill(picture.begin() + kWidth * kHeight, picture.end(), 128);
    auto plain = picture;
    // Render takes milliseconds: 300 lies before the caption's span of 500 to 1000, and 750 lies
    // in its middle.
    BlendSubtitles(track.Render(kWidth, kHeight, 300), layout, picture.data());
    EXPECT_EQ(picture, plain) << "before the caption";
    BlendSubtitles(track.Render(kWidth, kHeight, 750), layout, picture.data());
    // Bright pixels by picture row (Y for YV12, green for RGB32).
    auto bright_rows = [&](int top, int bottom) {
      int count = 0;
      for (int y = top; y < bottom; ++y) {
        int row = c.bottom_up ? kHeight - 1 - y : y;
        for (int x = 0; x < kWidth; ++x) {
          // YV12 has one luma byte per pixel at the start of the buffer; RGB32 has four bytes per
          // pixel in the order B, G, R, unused, so + 1 picks green.
          std::uint8_t value = yv12 ? picture[std::size_t(row) * kWidth + x] : picture[(std::size_t(row) * kWidth + x) * 4 + 1];
          if (value > 180) ++count;
        }
      }
      return count;
    };
    EXPECT_GT(bright_rows(kHeight * 2 / 3, kHeight), 200);
    EXPECT_EQ(bright_rows(0, kHeight / 2), 0);
    if (yv12) {
      // White text leaves the chroma near neutral.
      for (std::size_t i = kWidth * kHeight; i < picture.size(); ++i) ASSERT_NEAR(picture[i], 128, 2);
    }
  }
}

TEST_F(SubtitleTest, ReadsUtf16Files) {
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (char c : std::string(kSrt + 3)) {  // the caption without its UTF-8 mark
    // The caption is plain ASCII, so a zero byte beside each character makes it UTF-16. Appending
    // an initializer list keeps that zero, where appending a C string would stop at it.
    little += {c, '\0'};
    big += {'\0', c};
  }
  for (const auto& bytes : {little, big}) {
    SubtitleTrack track;
    ASSERT_EQ(track.Load(Write("unicode.srt", bytes)), S_OK);
    EXPECT_EQ(track.Render(kWidth, kHeight, 300), nullptr);
    EXPECT_NE(track.Render(kWidth, kHeight, 750), nullptr);
  }
}

TEST(SrtToAss, CuesBecomeDialogueLines) {
  std::string ass;
  // The first cue turns italics into override tags, a line break into \N and braces into
  // parentheses, because braces would open an override block in ASS. The second has a dot before
  // its milliseconds and a font tag that is dropped. Milliseconds become hundredths: 040 is
  // written as 04.
  ASSERT_TRUE(SrtToAss("1\n00:00:01,000 --> 00:00:02,500\n<i>Hi</i> {there}\nsecond line\n\n"
                       "2\n01:02:03.040 --> 01:02:04.000\n<font color=\"red\">Bye</font>\n",
                       &ass));
  EXPECT_NE(ass.find("Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,{\\i1}Hi{\\i0} (there)\\Nsecond line\n"),
            std::string::npos)
      << ass;
  EXPECT_NE(ass.find("Dialogue: 0,1:02:03.04,1:02:04.00,Default,,0,0,0,,Bye\n"), std::string::npos) << ass;
  // With its only cue ending before it starts, the text has nothing to convert and the call fails,
  // just as it does for text without a cue.
  EXPECT_FALSE(SrtToAss("1\n00:00:05,000 --> 00:00:02,000\nends before it starts\n", &ass));
  EXPECT_FALSE(SrtToAss("no cue here", &ass));
}
