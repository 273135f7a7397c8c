// Builds small timelines through the editing-services interfaces, makes test
// media with the ffmpeg command and renders through the group output pins
// into the raw writer.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "des/render_engine.h"
#include "des/timeline_interfaces.h"

namespace vs::des::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ffmpeg with the given arguments writing `name` in the test folder; its path.
  std::string MakeMedia(const std::string& name, const std::string& args);
  // A clip of one colour (ffmpeg colour name) in exact RGB, with silence or a
  // constant sound level when `level` is not 0.
  std::string SolidClip(const std::string& name, const std::string& colour, int w, int h, double seconds,
                        double level = 0.0);

  ComPtr<IAMTimelineObj> AddVideoGroup(LONG w, LONG h, double fps, BOOL preview = FALSE);
  ComPtr<IAMTimelineObj> AddAudioGroup(LONG rate, LONG channels);
  ComPtr<IAMTimelineObj> AddTrack(IAMTimelineObj* parent);
  ComPtr<IAMTimelineObj> AddFileSource(IAMTimelineObj* track, const std::string& path, double start, double stop,
                                       double media_start, double media_stop, int stretch);
  ComPtr<IAMTimelineObj> AddColorSource(IAMTimelineObj* track, double start, double stop, std::uint32_t rgb);
  // An effect or transition node of a class with its times.
  ComPtr<IAMTimelineObj> TimedNode(TIMELINE_MAJOR_TYPE type, const CLSID& clsid, double start, double stop);
  ComPtr<IAMTimelineObj> AddEffect(IAMTimelineObj* layer, const CLSID& clsid, double start, double stop);
  ComPtr<IAMTimelineObj> AddTransition(IAMTimelineObj* layer, const CLSID& clsid, double start, double stop);
  // One property of a node: values at times (seconds) with interpolation flags.
  void SetProperty(IAMTimelineObj* node, const char* name, const std::vector<VARIANT>& values,
                   const std::vector<double>& times = {0.0}, const std::vector<DWORD>& interp = {0});

  // Connects every group pin to the raw writer and runs until every stream ended.
  void Render(double range_start = 0, double range_stop = 0);
  // Colour of a pixel of a rendered frame as 0xRRGGBB.
  std::uint32_t PixelAt(std::size_t group, LONGLONG frame, int x, int y) const;
  std::string WavPath(std::size_t group) const;

  std::filesystem::path dir_;
  ComPtr<IAMTimeline> timeline_;
  ComPtr<IRenderEngine> engine_;
  std::vector<LONGLONG> units_;  // per group after Render
  std::vector<std::vector<REFERENCE_TIME>> starts_;
};

// Channel-wise distance of two 0xRRGGBB colours.
int ColourDistance(std::uint32_t a, std::uint32_t b);

}  // namespace vs::des::test
