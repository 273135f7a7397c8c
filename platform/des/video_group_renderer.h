// Composites the frames of one video group: layers bottom first, each track
// showing its source of the moment fitted by its stretch mode and passed
// through the track's effects in priority order; a track's transition
// blends everything below it (A) into the track (B) by its progress; where
// a track has no source the layers below show; where nothing shows, black.
// Effects and transitions are made by CLSID on first use and given their
// span as the effect duration; one that cannot be made is skipped (a
// transition then cuts at half way).
#pragma once
#include "des/render_plan.h"

namespace vs::des {

class VideoGroupRenderer {
 public:
  explicit VideoGroupRenderer(GroupPlan& plan);
  ~VideoGroupRenderer();

  // Draws the frame at timeline time t into `canvas` (the group's size).
  void Render(REFERENCE_TIME t, DXFrame& canvas);
  LONG Width() const { return plan_.format.width; }
  LONG Height() const { return plan_.format.height; }

 private:
  bool RenderLayer(LayerPlan& layer, REFERENCE_TIME t, DXFrame& out);
  bool DrawSource(SourcePlan& source, REFERENCE_TIME t, DXFrame& out);
  // Starts opening the readers of sources that begin soon after t, so that a
  // clip coming in does not hold up the frame it first shows in.
  void OpenUpcomingReaders(LayerPlan& layer, REFERENCE_TIME t);
  // Runs an effect (one input) or transition (two) into `out`; false when it
  // could not be made.
  bool RunTransform(TransformPlan& plan, REFERENCE_TIME t, const DXFrame* inputs, ULONG count, DXFrame& out);
  void ApplyEffects(LayerPlan& layer, REFERENCE_TIME t, DXFrame& content);
  FrameBuffer& Ready(FrameBuffer& buffer);

  GroupPlan& plan_;
  FrameBuffer transition_out_;
};

}  // namespace vs::des
