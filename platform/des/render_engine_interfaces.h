// The render engine: turns a timeline into a filter graph front end with one
// output pin per group.
#pragma once
#include "des/timeline_interfaces.h"

struct IGraphBuilder;
struct IPin;

constexpr IID IID_IRenderEngine = MakeGuid("{D35A0E20-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IRenderEngine2 = MakeGuid("{D35A0E21-6B1C-4F3A-8E20-7A41C0DE5101}");

struct IRenderEngine : IUnknown {
  static constexpr IID iid = IID_IRenderEngine;
  virtual HRESULT SetTimelineObject(IAMTimeline* timeline) = 0;
  virtual HRESULT GetTimelineObject(IAMTimeline** timeline) = 0;
  // The part of the timeline to render, in 100-ns units; stop 0 or less means
  // to the end. Output times start at 0 at `start`.
  virtual HRESULT SetRenderRange(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
  // The same in seconds.
  virtual HRESULT SetRenderRange2(double start, double stop) = 0;
  // Builds the front end: a filter "Timeline Output" in the graph (made when
  // none was given) with one output pin per group.
  virtual HRESULT ConnectFrontEnd() = 0;
  virtual HRESULT SetFilterGraph(IGraphBuilder* graph) = 0;
  virtual HRESULT GetFilterGraph(IGraphBuilder** graph) = 0;
  // S_FALSE and null past the last group.
  virtual HRESULT GetGroupOutputPin(LONG group, IPin** pin) = 0;
  // Renders every group pin with the graph's default renderer.
  virtual HRESULT RenderOutputPins() = 0;
  // Stops and takes down the graph's front end; the timeline stays.
  virtual HRESULT ScrapIt() = 0;
};

struct IRenderEngine2 : IUnknown {
  static constexpr IID iid = IID_IRenderEngine2;
  // The class used to scale sources to the group size; this engine scales
  // with its own scaler whatever is named.
  virtual HRESULT SetResizerGUID(REFGUID resizer) = 0;
};
