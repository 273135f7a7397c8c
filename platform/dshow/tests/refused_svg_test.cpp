// No bytes of SVG reach FFmpeg's SVG demuxer or decoder, whatever the file
// is called and however the program opens it: the library FFmpeg draws SVG
// with aborts the whole process on the picture of aborting_svg.h. Every
// entry refuses it as a file of unknown type and the process lives on, while
// pictures of the formats the program reads still open through each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "com/bstr.h"
#include "com/ptr.h"
#include "dshow/av_common.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
#include "dshow/media_det.h"
#include "dshow/stream_decoder.h"
#include "dshow/tests/test_media.h"
#include "testing/aborting_svg.h"

namespace vs::dshow {
namespace {

using vs::testing::AbortingSvg;
using vs::testing::MakeMedia;
using vs::testing::TempFolder;

// Each way into FFmpeg, used as far as a first picture: the file's result.
struct Entry {
  const char* name;
  std::function<HRESULT(const std::string&)> use;
};

HRESULT Probe(const std::string& path) {
  FormatPtr format;
  return OpenMediaFile(path, &format);
}

HRESULT Decode(const std::string& path) {
  StreamDecoder decoder;
  if (HRESULT hr = decoder.Open(path, AVMEDIA_TYPE_VIDEO); FAILED(hr)) return hr;
  FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  return decoder.NextFrame(frame.get(), &start);
}

HRESULT Detect(const std::string& path) {
  ComPtr<IMediaDet> det;
  if (HRESULT hr = Create(CLSID_MediaDet, det.Put()); FAILED(hr)) return hr;
  if (HRESULT hr = det->put_Filename(Bstr(path).Get()); FAILED(hr)) return hr;
  LONG size = 0;
  return det->GetBitmapBits(0, &size, nullptr, 32, 24);
}

HRESULT AddSource(const std::string& path) {
  ComPtr<IGraphBuilder> graph;
  if (HRESULT hr = Create(CLSID_FilterGraph, graph.Put()); FAILED(hr)) return hr;
  ComPtr<IBaseFilter> source;
  return graph->AddSourceFilter(vs::testing::U16(path).c_str(), nullptr, source.Put());
}

HRESULT Render(const std::string& path) {
  ComPtr<IGraphBuilder> graph;
  if (HRESULT hr = Create(CLSID_FilterGraph, graph.Put()); FAILED(hr)) return hr;
  return graph->RenderFile(vs::testing::U16(path).c_str(), nullptr);
}

const Entry kEntries[] = {
    {"probe", Probe}, {"decoder", Decode}, {"detector", Detect}, {"source filter", AddSource}, {"graph", Render}};

class RefusedSvg : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  std::string Svg(const std::string& name, bool declared = true) {
    const std::string path = dir_.File(name), bytes = AbortingSvg(declared);
    vs::testing::WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return path;
  }
  TempFolder dir_;
};

// The picture under each name, and whether it has its XML declaration.
const struct Named {
  const char* name;
  bool declared;
} kSvgs[] = {{"drawing.svg", true}, {"drawing.png", true}, {"drawing.jpg", true},
             {"drawing.mp4", true}, {"drawing", true},     {"bare.svg", false}};

// Why the tests below matter: the picture kills FFmpeg's own tool. That is
// the system's SVG library's fault, not the program's: the day an update
// mends it, this test says so and skips, and the program's refusals below
// are still held to.
TEST_F(RefusedSvg, ThePictureAbortsFfmpegsOwnTool) {
  std::string survived;
  for (const Named& svg : {kSvgs[1], kSvgs[5]}) {
    const std::string command =
        "ffmpeg -nostdin -loglevel quiet -i '" + Svg(svg.name, svg.declared) + "' -f null - 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1) << "ffmpeg could not be started";
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "ffmpeg is not installed";
    const bool aborted = (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) ||
                         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT);
    if (!aborted) survived += std::string(survived.empty() ? "" : ", ") + svg.name + " (status " +
                              std::to_string(status) + ")";
  }
  if (!survived.empty())
    GTEST_SKIP() << "the system's SVG library no longer aborts on the fixture: " << survived
                 << "; the program's refusals are still tested below";
}

TEST_F(RefusedSvg, EveryEntryRefusesItUnderEveryName) {
  for (const Named& svg : kSvgs) {
    const std::string path = Svg(svg.name, svg.declared);
    for (const Entry& entry : kEntries)
      EXPECT_EQ(entry.use(path), VFW_E_UNKNOWN_FILE_TYPE) << entry.name << ", " << svg.name;
  }
}

// A file opened without OpenMediaFile's checks, its stream of SVG as a
// demuxer that knows the picture's size would hand it over: the decoder
// still never opens the SVG decoder.
TEST_F(RefusedSvg, TheDecoderRefusesAStreamOfSvgOpenedElsewhere) {
  AVFormatContext* raw = nullptr;
  ASSERT_EQ(avformat_open_input(&raw, Svg("drawing.svg").c_str(), av_find_input_format("svg_pipe"), nullptr), 0);
  FormatPtr format(raw);
  ASSERT_EQ(format->nb_streams, 1u);
  format->streams[0]->codecpar->width = format->streams[0]->codecpar->height = 64;
  StreamDecoder decoder;
  const HRESULT hr = decoder.Open(std::move(format), AVMEDIA_TYPE_VIDEO);
  EXPECT_EQ(hr, VFW_E_UNKNOWN_FILE_TYPE);
  if (FAILED(hr)) return;
  FramePtr frame(av_frame_alloc());
  REFERENCE_TIME start = 0;
  decoder.NextFrame(frame.get(), &start);  // where the process would end
}

TEST_F(RefusedSvg, PicturesOfTheProgramsFormatsStillOpenThroughEveryEntry) {
  for (const char* name : {"photo.bmp", "photo.gif", "photo.jpg", "photo.png", "photo.tif", "photo.ico"}) {
    const std::string path = dir_.File(name);
    ASSERT_TRUE(MakeMedia(path, "-f lavfi -i testsrc2=size=64x48 -frames:v 1")) << name;
    for (const Entry& entry : kEntries) EXPECT_EQ(entry.use(path), S_OK) << entry.name << ", " << name;
  }
}

}  // namespace
}  // namespace vs::dshow
