/*
 * Feeds a filter graph with computed pictures and a tone, gathers what comes out, and reads the
 * results of commands such as ffprobe. RawSource creates a stream for each kind of data its plan
 * asks for; FillBuffer then fills one sample per call until the planned count is reached and
 * S_FALSE ends that stream. Collector copies arriving samples into a list that the test reads
 * under the same mutex. A test adds its filters to TestGraph, connects them, calls RunToEnd and
 * then looks at the samples. The BMP and ffprobe helpers stand apart from the graph.
 */
#include "testing/graph_testing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "com/creation.h"
#include "dshow/builtin.h"

namespace vs::testing {

namespace {
const CLSID kRawSourceClsid = MakeGuid("{3C1F7A52-9E0B-4D7A-8E55-1B2C3D4E5F60}");
const CLSID kCollectorClsid = MakeGuid("{3C1F7A53-9E0B-4D7A-8E55-1B2C3D4E5F60}");
// Sample frames per block: 4410 at 44100 Hz last 100 ms, which is the 1000000 units of 100 ns that
// each block's time advances by.
constexpr int kAudioBlock = 4410;

// Makes its pictures from the frame number alone, so two runs of the same plan deliver identical
// bytes. Format, buffer size and fill routine all follow plan_.i420 and have to agree.
class VideoStream : public CSourceStream {
 public:
  VideoStream(CSource* filter, HRESULT* hr, const RawSourcePlan& plan)
      : CSourceStream("video", hr, filter, u"Video"), plan_(plan) {}
  HRESULT GetMediaType(int position, CMediaType* mt) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *mt = MakeVideoType(Subtype(), plan_.width, plan_.height, plan_.frame_duration);
    return S_OK;
  }
  HRESULT CheckMediaType(const CMediaType* mt) override { return mt->subtype == Subtype() ? S_OK : E_FAIL; }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* want) override {
    want->cBuffers = 2;
    want->cbBuffer = static_cast<LONG>(FrameSizeBytes(Subtype(), plan_.width, plan_.height));
    ALLOCATOR_PROPERTIES got{};
    return allocator->SetProperties(want, &got);
  }
  // Restarting at frame 0 lets a graph that was stopped run again with the same pictures and
  // times.
  HRESULT OnThreadStartPlay() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT FillBuffer(IMediaSample* sample) override {
    // S_FALSE tells the streaming loop of the base class that the stream is over; it is not an
    // error.
    if (next_ >= plan_.frames) return S_FALSE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    if (plan_.i420) return FillPlanes(sample, data);
    // RGB24 rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to
    // 16, while 320 gives 960 and needs no padding.
    const int stride = (plan_.width * 3 + 3) & ~3;
    // The grain differs from frame to frame but repeats from run to run. The seed must not be
    // zero, because the shifts and XORs below would then yield zero for ever.
    std::uint32_t seed = 2463534242u + static_cast<std::uint32_t>(next_);
    for (int y = 0; y < plan_.height; ++y)
      for (int x = 0; x < plan_.width; ++x) {
        BYTE* px = data + std::size_t(y) * stride + std::size_t(x) * 3;
        if (plan_.noise) {
          seed ^= seed << 13;
          seed ^= seed >> 17;
          seed ^= seed << 5;
          // A moving gradient with grain: detailed, yet within what an
          // encoder can bring down to a moderate rate.
          px[0] = static_cast<BYTE>(x + next_ + (seed & 15));
          px[1] = static_cast<BYTE>(y + ((seed >> 8) & 15));
          px[2] = static_cast<BYTE>(96 + ((seed >> 16) & 15));
        } else {
          px[0] = static_cast<BYTE>(x + next_);
          px[1] = static_cast<BYTE>(y);
          px[2] = 128;
        }
      }
    sample->SetActualDataLength(stride * plan_.height);
    return Stamp(sample);
  }

 private:
  const GUID& Subtype() const { return plan_.i420 ? MEDIASUBTYPE_I420 : MEDIASUBTYPE_RGB24; }
  // Writes the three planes without row padding. At 320 x 240 the luma takes 76800 bytes, u starts
  // there, v starts 19200 bytes later at 96000, and the picture ends at 115200.
  HRESULT FillPlanes(IMediaSample* sample, BYTE* data) {
    const int w = plan_.width, h = plan_.height;
    BYTE* u = data + std::size_t(w) * h;
    BYTE* v = u + std::size_t(w / 2) * (h / 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) data[std::size_t(y) * w + x] = static_cast<BYTE>(x + next_);
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) {
        u[std::size_t(y) * (w / 2) + x] = static_cast<BYTE>(y);
        v[std::size_t(y) * (w / 2) + x] = static_cast<BYTE>(128 + next_);
      }
    sample->SetActualDataLength(static_cast<LONG>(FrameSizeBytes(MEDIASUBTYPE_I420, w, h)));
    return Stamp(sample);
  }
  // Gives the sample its time and moves on to the next frame, so it has to come after the pixels,
  // which use next_ too. Each stop equals the following start: with the default duration, frame 2
  // runs from 666666 to 999999.
  HRESULT Stamp(IMediaSample* sample) {
    REFERENCE_TIME start = next_ * plan_.frame_duration, stop = (next_ + 1) * plan_.frame_duration;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    ++next_;
    return S_OK;
  }

  RawSourcePlan plan_;
  int next_ = 0;
};

class AudioStream : public CSourceStream {
 public:
  AudioStream(CSource* filter, HRESULT* hr, int blocks) : CSourceStream("audio", hr, filter, u"Audio"), blocks_(blocks) {}
  HRESULT GetMediaType(int position, CMediaType* mt) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *mt = MakePcmType(44100, 2, 16);
    return S_OK;
  }
  HRESULT CheckMediaType(const CMediaType* mt) override { return mt->majortype == MEDIATYPE_Audio ? S_OK : E_FAIL; }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* want) override {
    want->cBuffers = 2;
    // Two channels of 2 bytes make 4 bytes per sample frame, 17640 for a block.
    want->cbBuffer = kAudioBlock * 4;
    ALLOCATOR_PROPERTIES got{};
    return allocator->SetProperties(want, &got);
  }
  HRESULT OnThreadStartPlay() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT FillBuffer(IMediaSample* sample) override {
    if (next_ >= blocks_) return S_FALSE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    auto* pcm = reinterpret_cast<std::int16_t*>(data);
    for (int i = 0; i < kAudioBlock; ++i) {
      // Time counts from the start of the stream, not of the block, so the sine continues smoothly
      // across block borders.
      double t = (next_ * kAudioBlock + i) / 44100.0;
      auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
      pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    sample->SetActualDataLength(kAudioBlock * 4);
    REFERENCE_TIME start = next_ * 1000000LL, stop = (next_ + 1) * 1000000LL;
    sample->SetTime(&start, &stop);
    ++next_;
    return S_OK;
  }

 private:
  int blocks_;
  int next_ = 0;
};
}  // namespace

// A count of zero leaves that stream out, so a plan can give video alone, audio alone or both. The
// pins attach themselves to this filter through the base constructor, which is why the pointers
// are not kept.
RawSource::RawSource(const RawSourcePlan& plan, HRESULT* hr) : CSource("raw source", nullptr, kRawSourceClsid, hr) {
  if (plan.frames > 0) new VideoStream(this, hr, plan);
  if (plan.audio_blocks > 0) new AudioStream(this, hr, plan.audio_blocks);
}

Collector::Collector(HRESULT* hr) : CRendererBase("collector", nullptr, kCollectorClsid, hr, u"In") {}

// The bytes are copied because the allocator reuses the sample's buffer once it is released. The
// lock is taken just for the append, so the copying does not hold up a reader.
HRESULT Collector::DoRenderSample(IMediaSample* sample) {
  Delivered d;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  d.data.assign(data, data + sample->GetActualDataLength());
  sample->GetTime(&d.start, &d.stop);
  // IsSyncPoint answers "no" with S_FALSE, which is also a success code, hence the comparison with
  // S_OK.
  d.sync = sample->IsSyncPoint() == S_OK;
  std::lock_guard lock(mutex_);
  samples_.push_back(std::move(d));
  return S_OK;
}

// Returns a copy, so the caller can go through it while more samples arrive.
std::vector<Delivered> Collector::Samples() {
  std::lock_guard lock(mutex_);
  return samples_;
}

IPin* NthPin(IBaseFilter* filter, PIN_DIRECTION wanted, int skip) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put()))) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    // The count goes down on pins of the wanted direction only, as && skips the decrement for the
    // others. With skip 1, the first match is released and the second returned with its reference.
    if (direction == wanted && skip-- == 0) return pin;
    pin->Release();
  }
  return nullptr;
}

TestGraph::TestGraph() {
  vs::dshow::RegisterBuiltinClasses();
  if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IGraphBuilder::iid, graph.PutVoid())))
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
}

HRESULT TestGraph::Add(IBaseFilter* filter, const char16_t* name) { return graph->AddFilter(filter, name); }

HRESULT TestGraph::Connect(IBaseFilter* from, IBaseFilter* to, int from_skip, int to_skip) {
  // Adopt takes over the reference NthPin hands out, so both pins are released on every way out.
  ComPtr<IPin> out = ComPtr<IPin>::Adopt(NthPin(from, PINDIR_OUTPUT, from_skip));
  ComPtr<IPin> in = ComPtr<IPin>::Adopt(NthPin(to, PINDIR_INPUT, to_skip));
  if (!out || !in) return VFW_E_NOT_FOUND;
  return graph->ConnectDirect(out.Get(), in.Get(), nullptr);
}

LONG TestGraph::RunToEnd() {
  auto control = graph.As<IMediaControl>();
  // Some filters may already have started when Run fails, so the graph is stopped here too; -1
  // marks that case.
  if (FAILED(control->Run())) {
    control->Stop();
    return -1;
  }
  LONG code = 0;
  graph.As<IMediaEvent>()->WaitForCompletion(60000, &code);
  control->Stop();
  return code;
}

// The output is read to its end before pclose collects the exit status. It is handed over even
// when the command fails; if the pipe cannot be opened, output is left untouched.
bool RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (output) *output = text;
  return ::pclose(pipe) == 0;
}

std::vector<std::uint8_t> SolidBmp32(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                                     std::uint8_t a) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // A 14-byte file header and a 40-byte info header come before the pixels: 2 x 2 pixels give 54 +
  // 16 = 70 bytes. Fields not set below stay zero, compression among them, and rows of 4-byte
  // pixels need no padding.
  std::vector<std::uint8_t> bmp(54 + pixels * 4, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 32;
  for (std::size_t i = 0; i < pixels; ++i) {
    bmp[54 + i * 4] = b;
    bmp[55 + i * 4] = g;
    bmp[56 + i * 4] = r;
    bmp[57 + i * 4] = a;
  }
  return bmp;
}

// The exit status is dropped: a failed probe usually shows as missing keys, for which ProbeNumber
// gives -1.
std::string Probe(const std::string& path, const std::string& arguments) {
  std::string text;
  RunCommand("ffprobe -v error " + arguments + " -of default=nw=1 '" + path + "'", &text);
  return text;
}

double ProbeNumber(const std::string& text, const std::string& key) {
  auto at = text.find(key + "=");
  if (at == std::string::npos) return -1;
  // Cuts from behind the "=" to the line's end: in "width=320" plus a newline, 3 characters from
  // position 6. Without a newline the length is huge and substr stops at the end of the text.
  std::string value = text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1);
  auto slash = value.find('/');
  // Frame rates come as fractions: 30000/1001 becomes about 29.97.
  if (slash != std::string::npos) return std::stod(value.substr(0, slash)) / std::stod(value.substr(slash + 1));
  return std::stod(value);
}

}  // namespace vs::testing
