// Graph pieces for tests of filters: a source of raw video frames and PCM
// audio, a renderer that keeps what it receives, and a clock-less graph that
// runs as fast as the filters can.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "dshow/renderer_base.h"
#include "dshow/source.h"

namespace vs::testing {

// Video: bottom-up RGB24 frames of a gradient that moves one pixel a frame,
// with fine grain in every frame when noise is set (content that takes the
// bits an encoder is given).
// Audio: 16-bit stereo PCM at 44100 Hz, a 440 Hz tone in 100 ms blocks.
struct RawSourcePlan {
  int width = 320, height = 240;
  REFERENCE_TIME frame_duration = 333333;
  int frames = 0;
  int audio_blocks = 0;
  bool noise = false;
  // Planar I420 pictures (luma x + frame, blue-difference y / 2, red-difference
  // 128 + frame) instead of RGB24.
  bool i420 = false;
};

class RawSource : public CSource {
 public:
  RawSource(const RawSourcePlan& plan, HRESULT* hr);
};

struct Delivered {
  std::vector<std::uint8_t> data;
  REFERENCE_TIME start = 0, stop = 0;
  bool sync = false;
};

class Collector : public vs::dshow::CRendererBase {
 public:
  explicit Collector(HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  HRESULT DoRenderSample(IMediaSample* sample) override;
  std::vector<Delivered> Samples();
  CMediaType Type() { return InputPin()->CurrentMediaType(); }

 private:
  std::mutex mutex_;
  std::vector<Delivered> samples_;
};

// The skip-th pin of that direction (a reference the caller releases).
IPin* NthPin(IBaseFilter* filter, PIN_DIRECTION direction, int skip = 0);

struct TestGraph {
  ComPtr<IGraphBuilder> graph;
  TestGraph();
  HRESULT Add(IBaseFilter* filter, const char16_t* name);
  HRESULT Connect(IBaseFilter* from, IBaseFilter* to, int from_skip = 0, int to_skip = 0);
  // Runs until completion (or a minute) and stops; the event code that ended it.
  LONG RunToEnd();
};

// A filter of the test's own classes, as an IBaseFilter reference.
template <class T, class... Args>
ComPtr<IBaseFilter> MakeFilter(T** typed, Args... args) {
  HRESULT hr = S_OK;
  auto* filter = new T(args..., &hr);
  ComPtr<IBaseFilter> out;
  filter->NonDelegatingQueryInterface(IID_IBaseFilter, out.PutVoid());
  if (typed) *typed = filter;
  return out;
}

// The bytes of a BMP file of 32 bits a pixel, every pixel of one colour
// (blue, green, red, alpha); by default white and fully opaque, a logo that
// shows wherever it is stamped.
std::vector<std::uint8_t> SolidBmp32(int width, int height, std::uint8_t b = 255, std::uint8_t g = 255,
                                     std::uint8_t r = 255, std::uint8_t a = 255);

// Output of a command (stdout), and whether it exited with 0.
bool RunCommand(const std::string& command, std::string* output);

// ffprobe's key=value lines for a file, `arguments` choosing what
// ("-select_streams v -show_entries stream=width").
std::string Probe(const std::string& path, const std::string& arguments);
// The number after "key=" in such lines (a fraction divided out); -1 when absent.
double ProbeNumber(const std::string& text, const std::string& key);

}  // namespace vs::testing
