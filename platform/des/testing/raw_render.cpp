/*
 * Connects each group output of a render engine straight to the matching input of a raw writer and
 * streams until the inputs have ended or a two-minute wait runs out. The index of a group ties
 * everything together: its path, its writer input and its entries in the result share it. The path
 * helpers give tests the same names the writer uses, so a pixel can be read back from a frame
 * after the run.
 */
#include "des/testing/raw_render.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "com/ptr.h"
#include "des/render_engine.h"
#include "des/testing/raw_writer.h"
#include "des/timeline_output_filter.h"

namespace vs::des::testing {

std::string RawFramePath(const std::string& folder, std::size_t group, LONGLONG frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%05lld.ppm", static_cast<long long>(frame));
  return folder + "/group" + std::to_string(group) + "/" + name;
}

std::string RawWavPath(const std::string& folder, std::size_t group) {
  return folder + "/group" + std::to_string(group) + ".wav";
}

std::uint32_t RawPixel(const std::string& folder, std::size_t group, LONGLONG frame, int x, int y) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  if (!ReadPpm(RawFramePath(folder, group, frame), &w, &h, &rgb) || x < 0 || y < 0 || x >= w || y >= h)
    return 0xDEADBEEF;
  // Rows are packed at three bytes per pixel, top row first: in a frame 64 wide, x = 2, y = 1
  // starts at byte (64 + 2) * 3 = 198.
  const std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
  return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

HRESULT TestClock::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IReferenceClock) {
    *object = this;
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The count starts at 1 for the creator, which is why RenderToRawFiles adopts the new clock
// instead of adding a reference.
ULONG TestClock::Release() {
  ULONG left = --refs_;
  if (!left) delete this;
  return left;
}

HRESULT TestClock::GetTime(REFERENCE_TIME* time) {
  // Wall time in 100-ns units: enough of a reference clock for streaming.
  *time = manual_ ? now.load()
                  : std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count() / 100;
  return S_OK;
}

HRESULT RenderToRawFiles(IRenderEngine* engine, const std::string& folder, RawRenderResult* result,
                         const RawRenderOptions& options) {
  if (!engine || !result) return E_POINTER;
  auto* output = static_cast<CRenderEngine*>(engine)->OutputFilter();
  if (!output) return E_UNEXPECTED;
  *result = RawRenderResult{};
  std::vector<std::string> paths;
  for (std::size_t g = 0; g < output->GroupCount(); ++g) {
    CMediaType mt;
    output->GroupPin(g)->GetMediaType(0, &mt);
    const bool video = mt.majortype == MEDIATYPE_Video;
    result->video.push_back(video);
    if (folder.empty()) {
      // An empty path still takes its place in the list, so later groups keep their input numbers.
      paths.emplace_back();
    } else if (video) {
      std::filesystem::create_directories(folder + "/group" + std::to_string(g));
      paths.push_back(folder + "/group" + std::to_string(g));
    } else {
      paths.push_back(RawWavPath(folder, g));
    }
  }
  HRESULT hr = S_OK;
  auto* writer = new CRawWriter(paths, &hr);
  ComPtr<IBaseFilter> hold(writer);
  if (FAILED(hr)) return hr;
  for (std::size_t g = 0; g < output->GroupCount(); ++g) {
    hr = output->GroupPin(g)->Connect(writer->Input(g), nullptr);
    if (FAILED(hr)) return hr;
  }
  // Stream time zero is the clock's present reading when there is a clock, else 0; both filters
  // must run from the same value.
  REFERENCE_TIME start = 0;
  if (options.clock) {
    auto clock = ComPtr<IReferenceClock>::Adopt(new TestClock());
    output->SetSyncSource(clock.Get());
    writer->SetSyncSource(clock.Get());
    clock->GetTime(&start);
  }
  for (std::size_t g = 0; g < output->GroupCount(); ++g) writer->Input(g)->SetDelay(options.delay_ms);
  // The writer goes first in each state change, so that it can take samples before the output
  // starts to push them.
  writer->Pause();
  output->Pause();
  writer->Run(start);
  output->Run(start);
  // A timeout does not fail the call: it still returns S_OK, with completed false and the counts
  // reached so far.
  result->completed = writer->WaitForEnd(120000);
  output->Stop();
  writer->Stop();
  for (std::size_t g = 0; g < output->GroupCount(); ++g) {
    result->units.push_back(writer->Input(g)->Units());
    result->starts.push_back(writer->Input(g)->StartTimes());
    output->GroupPin(g)->Disconnect();
    writer->Input(g)->Disconnect();
  }
  return S_OK;
}

}  // namespace vs::des::testing
