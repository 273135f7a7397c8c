// CGraphHelper: the media-graph chores several engine classes share. The
// probes (render class, seekability, RGB class) and the frame grab build and
// release a graph or media detector of their own; AddFilterByClsid,
// RenderFile, RenderOutputPins and RemoveAllFilters act on the graph the
// owner sets (the helper never releases it).
#pragma once
#include <vector>

#include "dshow/control.h"

namespace vidrune {

// What IsEnableRendering finds.
enum RenderClass : int { kRenderNone = 0, kRenderVideoAudio = 1, kRenderVideoOnly = 2, kRenderAudioOnly = 3 };
// What ProbeVideoRgbClass finds.
enum RgbClass : int { kRgbOther = 0, kRgb24 = 1, kRgb32 = 2, kRgb16 = 3 };
// What GrabFrame answers.
enum GrabResult : int { kGrabFailed = 0, kGrabbed = 1, kGrabFailedAtSecond = 2 };

class CGraphHelper {
 public:
  CGraphHelper();
  virtual ~CGraphHelper();

  // The graph the graph operations act on (not AddRef'ed; the owner keeps it).
  void SetGraph(IGraphBuilder* graph) { graph_ = graph; }
  IGraphBuilder* Graph() const { return graph_; }

  int IsEnableRendering(const char16_t* path);
  // 1 when the rendered file's graph can seek to absolute positions.
  int IsEnableSeeking(const char16_t* path);
  int ProbeVideoRgbClass(const char16_t* path);
  // A packed DIB (40-byte BITMAPINFOHEADER, then bottom-up 24-bit rows) of
  // the first video stream at second, scaled to width x height, into frame.
  // kGrabFailedAtSecond when the grab at a nonzero second failed (callers
  // then try second 0); frame is left empty on any failure.
  int GrabFrame(const char16_t* path, std::int32_t second, LONG width, LONG height, std::vector<BYTE>& frame);

  // Creates the filter and adds it to the graph under name. On a creation
  // failure *filter is null and the creation result returned; otherwise
  // *filter holds the filter (AddRef'ed) and the result is that of adding it.
  // E_POINTER without filter; E_FAIL without a graph.
  HRESULT AddFilterByClsid(REFCLSID clsid, IBaseFilter** filter, const char16_t* name);
  // Adds a source for the file and renders its outputs, else lets the graph
  // render the file: nonzero when rendered.
  int RenderFile(const char16_t* path);
  // Renders every unconnected output pin: S_OK when one or more rendered,
  // E_FAIL when none, E_POINTER without a filter.
  HRESULT RenderOutputPins(IBaseFilter* filter);
  // Removes every filter of the graph; E_FAIL without a graph.
  HRESULT RemoveAllFilters();

  // The first pin of the direction whose pin information can be read.
  static HRESULT GetFirstPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin);
  // The first pin of the direction named name.
  static HRESULT FindPinByName(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin, const char16_t* name);

 private:
  IGraphBuilder* graph_ = nullptr;
};

}  // namespace vidrune
