// Test-only: runs a connected render engine's group outputs into a raw
// writer, without a filter graph, until every stream has ended.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "des/render_engine_interfaces.h"
#include "dshow/interfaces.h"

namespace vs::des::testing {

// A reference clock for tests: the wall clock, or (manual) a time the test
// sets through `now`.
class TestClock final : public IReferenceClock {
 public:
  explicit TestClock(bool manual = false) : manual_(manual) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT GetTime(REFERENCE_TIME* time) override;
  HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }

  std::atomic<REFERENCE_TIME> now{0};

 private:
  const bool manual_;
  std::atomic<ULONG> refs_{1};
};

struct RawRenderResult {
  std::vector<bool> video;                           // per group: video (frames) or audio (WAV)
  std::vector<LONGLONG> units;                       // frames or sample frames per group
  std::vector<std::vector<REFERENCE_TIME>> starts;   // sample start times per group
  bool completed = false;                            // every stream reached its end
};

// Writes group N's frames as folder/groupN/frame_00000.ppm... or its sound
// as folder/groupN.wav. The engine must be one of this layer's, after
// ConnectFrontEnd.
struct RawRenderOptions {
  bool clock = false;  // run against a wall clock (without one nothing is ever late)
  int delay_ms = 0;    // time the writer takes per sample
};

// An empty folder writes nothing and only counts (a null sink).
HRESULT RenderToRawFiles(IRenderEngine* engine, const std::string& folder, RawRenderResult* result,
                         const RawRenderOptions& options = {});

std::string RawFramePath(const std::string& folder, std::size_t group, LONGLONG frame);
std::string RawWavPath(const std::string& folder, std::size_t group);
// A pixel of a written frame as 0xRRGGBB (0xDEADBEEF when unreadable).
std::uint32_t RawPixel(const std::string& folder, std::size_t group, LONGLONG frame, int x, int y);

}  // namespace vs::des::testing
