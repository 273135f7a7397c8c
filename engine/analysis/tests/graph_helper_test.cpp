// The graph helper and the utility interface's thumbnails on generated files.
#include <gtest/gtest.h>

#include "analysis/graph_helper.h"
#include "analysis/thumbnails.h"
#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"
#include "thumbnail_compare.h"

using namespace vs::testing;
using namespace vidrune;

namespace {

// Files are made on first use, once per test process, in one folder per suite.
class GraphHelperTest : public ::testing::Test {
 protected:
  // The folder lasts for the whole suite, so a generated file is reused by later tests.
  static void SetUpTestSuite() { dir_ = new TempFolder(); }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The path of a test file, made now when it does not exist yet.
  static std::string File(const std::string& name) {
    std::string path = dir_->File(name);
    // Names that begin with "missing" or "thumb", or contain a slash, are returned without making
    // anything: they stand for absent files, for outputs the tests write themselves and for a
    // folder that does not exist. Another name is made when its file is absent or empty.
    if (!ReadBytes(path).empty() || name.rfind("missing", 0) == 0 || name.rfind("thumb", 0) == 0 ||
        name.find('/') != std::string::npos)
      return path;
    // Three seconds at 10 frames per second. With "-g 10" a key frame comes at least once a
    // second, which gives seeks to whole seconds a near starting point.
    const std::string v = TestVideo(3, 160, 120, 10), a = TestTone(3);
    if (name == "av.mp4") {
      MakeMedia(path, v + a + "-c:v libx264 -pix_fmt yuv420p -g 10 -c:a aac -shortest");
    } else if (name == "video.mkv") {
      MakeMedia(path, v + "-c:v libx264 -pix_fmt yuv420p -g 10");
    } else if (name == "audio.mp3") {
      MakeMedia(path, a + "-c:a libmp3lame");
    } else if (name == "still.png") {
      MakeMedia(path, "-f lavfi -i testsrc2=size=160x120 -frames:v 1");
    } else if (name == "truncated.mp4") {
      // By default ffmpeg writes an MP4 file's index after the media data, so the first half of
      // the file lacks it and cannot be played.
      std::string whole = dir_->File("plain.mp4");
      MakeMedia(whole, v + "-c:v libx264 -pix_fmt yuv420p");
      CopyPrefix(whole, path, ReadBytes(whole).size() / 2);
    } else if (name == "text.avi") {
      std::string text(2000, 'x');
      WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Also catches a name that no branch above knows, since nothing was written for it. The path
    // is returned all the same, so the calling test runs on.
    EXPECT_FALSE(ReadBytes(path).empty()) << name << " could not be made";
    return path;
  }
  static std::u16string Path(const std::string& name) { return U16(File(name)); }

  static TempFolder* dir_;
  // Made anew for each test, unlike the shared folder, so a graph set in one test does not reach
  // the next.
  CGraphHelper helper_;
};
TempFolder* GraphHelperTest::dir_ = nullptr;

TEST_F(GraphHelperTest, RenderAndSeekAnswers) {
  struct Case {
    const char* file;
    int render;
    int seek;
  };
  // A still picture counts as video and answers yes to seeking. The cut, the fake and the absent
  // file give the same answers, none and 0, so callers cannot tell these cases apart.
  const Case cases[] = {
      {"av.mp4", kRenderVideoAudio, 1}, {"video.mkv", kRenderVideoOnly, 1}, {"audio.mp3", kRenderAudioOnly, 1},
      {"still.png", kRenderVideoOnly, 1}, {"truncated.mp4", kRenderNone, 0}, {"text.avi", kRenderNone, 0},
      {"missing.avi", kRenderNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.render, helper_.IsEnableRendering(Path(c.file).c_str()));
    EXPECT_EQ(c.seek, helper_.IsEnableSeeking(Path(c.file).c_str()));
  }
}

TEST_F(GraphHelperTest, RgbClassOfTheVideoRenderersConnection) {
  EXPECT_EQ(kRgb32, helper_.ProbeVideoRgbClass(Path("av.mp4").c_str()));
  // kRgbOther also covers files without a video connection to ask about, whether they hold sound
  // alone or cannot be rendered.
  EXPECT_EQ(kRgbOther, helper_.ProbeVideoRgbClass(Path("audio.mp3").c_str()));
  EXPECT_EQ(kRgbOther, helper_.ProbeVideoRgbClass(Path("text.avi").c_str()));
}

TEST_F(GraphHelperTest, ThumbnailFileMatchesTheSourceFrame) {
  std::string bmp = File("thumb-1.bmp");
  // 105 x 82 is written as 104 x 80.
  ASSERT_EQ(1, SaveThumbnail(helper_, Path("av.mp4").c_str(), 1, 105, 82, U16(bmp).c_str()));
  auto bytes = ReadBytes(bmp);
  // The size must exceed the 14-byte file header and the 40-byte bitmap header, or the fixed
  // offsets read below would lie outside the data.
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ('B', bytes[0]);
  EXPECT_EQ('M', bytes[1]);
  std::uint32_t file_size, offset;
  std::memcpy(&file_size, &bytes[2], 4);
  std::memcpy(&offset, &bytes[10], 4);
  EXPECT_EQ(bytes.size(), file_size);
  EXPECT_EQ(54u, offset);
  // The packed bitmap starts after the 14-byte file header, hence the shift in both pointer and
  // size.
  Dib dib = ParsePackedDib(bytes.data() + 14, bytes.size() - 14);
  EXPECT_EQ(104, dib.width);
  EXPECT_EQ(80, dib.height);
  EXPECT_EQ(24, dib.bits);
  // Two reference frames are compared because a small difference alone proves little: if
  // neighbouring seconds looked alike, a wrong frame would pass as well.
  auto at_one = ReferenceFrame(*dir_, File("av.mp4"), 1.0, 104, 80);
  auto at_two = ReferenceFrame(*dir_, File("av.mp4"), 2.0, 104, 80);
  double same = MeanDifference(dib, at_one);
  double other = MeanDifference(dib, at_two);
  EXPECT_LT(same, 6.0);
  EXPECT_GT(other, same + 4.0) << "the frame must be the one at the asked second";
}

TEST_F(GraphHelperTest, TimePastTheEndFallsBackToTheFirstFrame) {
  std::string bmp = File("thumb-late.bmp");
  // The clip lasts 3 seconds, so second 30 does not exist. The answer 2 reports the fallback to
  // the first frame, as against 1 for the asked frame and 0 for failure.
  ASSERT_EQ(2, SaveThumbnail(helper_, Path("av.mp4").c_str(), 30, 160, 120, U16(bmp).c_str()));
  auto bytes = ReadBytes(bmp);
  Dib dib = ParsePackedDib(bytes.data() + 14, bytes.size() - 14);
  EXPECT_LT(MeanDifference(dib, ReferenceFrame(*dir_, File("av.mp4"), 0.0, 160, 120)), 4.0);
}

TEST_F(GraphHelperTest, NoFrameNoFile) {
  std::string bmp = File("thumb-audio.bmp");
  EXPECT_EQ(0, SaveThumbnail(helper_, Path("audio.mp3").c_str(), 0, 80, 60, U16(bmp).c_str()));
  // A failed call must not leave an empty or partial file behind.
  EXPECT_TRUE(ReadBytes(bmp).empty());
  EXPECT_EQ(0, SaveThumbnail(helper_, Path("text.avi").c_str(), 3, 80, 60, U16(bmp).c_str()));
  EXPECT_TRUE(ReadBytes(bmp).empty());
  // A destination that cannot be written is a failure, not a success.
  EXPECT_EQ(0, SaveThumbnail(helper_, Path("av.mp4").c_str(), 0, 80, 60, U16(File("no/such/dir/t.bmp")).c_str()));
}

TEST_F(GraphHelperTest, DisplayThumbnailGivesTheExactSizeInAnOwningVariant) {
  VARIANT data;
  VariantInit(&data);
  ASSERT_TRUE(DisplayThumbnail(helper_, Path("still.png").c_str(), 0, 105, 80, &data));
  ASSERT_EQ(VT_ARRAY | VT_UI1, data.vt);
  ASSERT_NE(nullptr, data.parray);
  // The array has one dimension of bytes, so its element count is the size of the packed bitmap.
  size_t size = data.parray->rgsabound[0].cElements;
  Dib dib = ParsePackedDib(static_cast<unsigned char*>(data.parray->pvData), size);
  EXPECT_EQ(105, dib.width);
  EXPECT_EQ(80, dib.height);
  // A row of 105 pixels takes 315 bytes and is padded to a multiple of four, 316. With the 40-byte
  // header that makes 25320 bytes. The width stays 105 here, while SaveThumbnail writes 104.
  EXPECT_EQ(40u + 316u * 80u, size);
  EXPECT_LT(MeanDifference(dib, ReferenceFrame(*dir_, File("still.png"), 0.0, 105, 80)), 6.0);
  EXPECT_EQ(S_OK, VariantClear(&data));

  VARIANT untouched;
  VariantInit(&untouched);
  // A recognisable value is put in first, so that the checks after the failed call can show that
  // neither type nor content was changed.
  untouched.vt = VT_I4;
  untouched.lVal = 7;
  EXPECT_FALSE(DisplayThumbnail(helper_, Path("audio.mp3").c_str(), 1, 105, 80, &untouched));
  EXPECT_EQ(VT_I4, untouched.vt);
  EXPECT_EQ(7, untouched.lVal);
}

TEST_F(GraphHelperTest, GraphOperationsOnTheOwnersGraph) {
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph.Put()));
  ComPtr<IBaseFilter> filter;
  // Without a graph there is nothing to work on, so this must be asked before SetGraph.
  EXPECT_EQ(E_FAIL, helper_.RemoveAllFilters());
  EXPECT_EQ(E_POINTER, helper_.AddFilterByClsid(CLSID_NullRenderer, nullptr, u"Null"));
  helper_.SetGraph(graph.Get());

  ASSERT_EQ(S_OK, helper_.AddFilterByClsid(CLSID_NullRenderer, filter.Put(), u"Null"));
  ComPtr<IBaseFilter> found;
  EXPECT_EQ(S_OK, graph->FindFilterByName(u"Null", found.Put()));
  // The filter handed back must be the very object in the graph, not a second instance.
  EXPECT_EQ(filter.Get(), found.Get());
  ComPtr<IPin> pin;
  EXPECT_EQ(S_OK, CGraphHelper::GetFirstPin(filter.Get(), PINDIR_INPUT, pin.Put()));
  // A null renderer has an input pin and no output, so the search in the other direction has to
  // fail.
  EXPECT_EQ(E_FAIL, CGraphHelper::GetFirstPin(filter.Get(), PINDIR_OUTPUT, pin.Put()));
  EXPECT_EQ(S_OK, CGraphHelper::FindPinByName(filter.Get(), PINDIR_INPUT, pin.Put(), u"In"));
  EXPECT_EQ(E_FAIL, CGraphHelper::FindPinByName(filter.Get(), PINDIR_INPUT, pin.Put(), u"VMR Input0"));

  ComPtr<IBaseFilter> unknown;
  const CLSID nowhere = MakeGuid("{00000000-1111-2222-3333-444444444444}");
  EXPECT_TRUE(FAILED(helper_.AddFilterByClsid(nowhere, unknown.Put(), u"Nothing")));
  EXPECT_FALSE(unknown);

  EXPECT_EQ(1, helper_.RenderFile(Path("av.mp4").c_str()));
  ComPtr<IBaseFilter> video, audio;
  EXPECT_EQ(S_OK, graph->FindFilterByName(u"Video Renderer", video.Put()));
  EXPECT_EQ(S_OK, graph->FindFilterByName(u"Default DirectSound Device", audio.Put()));
  EXPECT_EQ(0, helper_.RenderFile(Path("text.avi").c_str()));
  EXPECT_EQ(E_POINTER, helper_.RenderOutputPins(nullptr));

  EXPECT_EQ(S_OK, helper_.RemoveAllFilters());
  ComPtr<IEnumFilters> left;
  ASSERT_EQ(S_OK, graph->EnumFilters(left.Put()));
  // A raw pointer will do: Next is expected to find nothing, so there is no reference to release.
  IBaseFilter* any = nullptr;
  EXPECT_EQ(S_FALSE, left->Next(1, &any, nullptr));
  // The graph is local to this test while the helper belongs to the fixture and outlives it, so
  // the two are parted first.
  helper_.SetGraph(nullptr);
}

}  // namespace
