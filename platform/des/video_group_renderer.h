// Composites the frames of one video group: layers bottom first, each track
// showing its source of the moment fitted by its stretch mode and passed
// through the track's effects in priority order; a track's transition
// blends everything below it (A) into the track (B) by its progress; where
// a track has no source the layers below show; where nothing shows, black.
// Effects and transitions are made by CLSID on first use and given their
// span as the effect duration; one that cannot be made is skipped (a
// transition then cuts at half way).
//
// Nothing is drawn that a higher layer covers: composition starts at the
// topmost layer that shows without a transition. Transforms that can work
// in place do; the others write into the layer's second buffer. A source
// that alone makes the frame (no effect, no transition) can be handed out
// as the decoded picture, for the output to convert once. A composed frame
// drawn from one such picture (under a caption, say), or from a cross-fade
// of two, keeps the YUV planes it came from beside it, so that the output
// delivers them wherever the composition left the picture as it was; a
// cross-fade of two such pictures with nothing else in the frame is mixed
// in the planes alone. Effects that draw apart from their input do not stop
// either: their drawings are laid over the planes (see IDXOverlay). When
// every effect of the moment tells where it draws (and every transition
// mixes channel by channel), a frame is composed in RGB only where effects
// draw; the planes carry the rest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "des/frame_timing.h"
#include "des/render_plan.h"

namespace vs::des {

class GroupFrameWriter;

// An effect's drawing over a part of the frame, premultiplied, rows packed.
struct OverlayPart {
  PixelRect area;
  std::vector<std::uint32_t> pixels;
  DXFrame Frame() const {
    return {reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels.data())), area.Width(), area.Height(),
            std::ptrdiff_t(area.Width()) * 4};
  }
};

// What Render made: a composed frame, a source picture whose window, scaled
// to the whole frame, is the frame, or the frame already in the output's
// planes (two pictures cross-faded). Valid until the next Render.
struct RenderedFrame {
  const DXFrame* frame = nullptr;
  const PlanesTwin* twin = nullptr;  // the planes the frame came from, if kept
  const Picture* picture = nullptr;
  PixelRect window;
  const std::uint8_t* planes = nullptr;  // the output's FrameBytes
  // With a twin: the part of `frame` that was composed; the rest holds
  // nothing and goes out as the twin's planes.
  PixelRect composed;
  // With a picture: the drawings of the effects over it, to lay over the
  // output's planes in this order (innermost layer's effects first).
  const OverlayPart* overlays = nullptr;
  std::size_t overlay_count = 0;
};

class VideoGroupRenderer {
 public:
  // fast: the quicker, less exact picture conversions (previews).
  explicit VideoGroupRenderer(GroupPlan& plan, bool fast = false);
  ~VideoGroupRenderer();

  // Renders the frame of `moment`. With `straight`, a lone source picture
  // that it takes comes back as the picture instead of a composed frame.
  RenderedFrame Render(const FrameMoment& moment, GroupFrameWriter* straight = nullptr);
  LONG Width() const { return plan_.format.width; }
  LONG Height() const { return plan_.format.height; }

 private:
  struct LayerFrame {
    DXFrame* frame = nullptr;
    const PlanesTwin* twin = nullptr;
  };
  // The layer's frame at the moment (one of its own buffers or of a child's),
  // null when it shows nothing.
  LayerFrame RenderLayer(LayerPlan& layer, const FrameMoment& m);
  LayerFrame RenderComposition(LayerPlan& layer, const FrameMoment& m);
  LayerFrame ApplyEffects(LayerPlan& layer, const FrameMoment& m, LayerFrame frame);
  // Limits the composition to the part the moment's effects draw on (in
  // blocks the output converts), when the output keeps planes and every
  // effect and transition of the moment allows it; otherwise the whole frame.
  void LimitArea(const FrameMoment& m);
  // Widens `area` by where the layer's visible effects draw; false when one
  // cannot tell or a transition does not mix channels.
  bool CollectDrawnArea(LayerPlan& layer, const FrameMoment& m, PixelRect& area);
  PixelRect Whole() const { return {0, 0, Width(), Height()}; }
  bool Limited() const { return composed_ != Whole(); }
  // Whether the picture can be delivered as it is where nothing is drawn on it.
  bool CanKeepPlanes(const SourcePlan& source, const Picture& picture) const;
  // The composed part of a layer's source when the composition is limited.
  bool DrawSourceArea(SourcePlan& source, REFERENCE_TIME pick, DXFrame& out, Picture* picture);
  // out = a mixed with b by the transition, in the composed part alone.
  bool MixArea(TransformPlan& transition, const DXFrame& a, const DXFrame& b, DXFrame& out);
  // The planes of a picture drawn unscaled over the whole frame, kept in the
  // layer; null when there is no such picture or no output that takes them.
  const PlanesTwin* KeepPlanes(LayerPlan& layer, const SourcePlan& source, const Picture& picture, const DXFrame& drawn);
  // The planes of a mix of two frames that both kept theirs, by a transition
  // that mixes channel by channel; null otherwise.
  const PlanesTwin* MixPlanes(LayerPlan& layer, TransformPlan& transition, const PlanesTwin* a, const PlanesTwin* b);
  // Whether the layer would show something at the pick (as far as is known
  // before its files are read).
  bool Shows(const LayerPlan& layer, REFERENCE_TIME pick) const;
  // The one file source that makes the layer's frame alone, if any: with no
  // effect over it, or (for an output that keeps planes) only effects that
  // draw apart from their input, which are gathered in overlay_effects_.
  SourcePlan* LoneSource(LayerPlan& layer, const FrameMoment& m);
  // Adds the layer's effects of the moment to `into`; false when one cannot
  // draw apart from its input, or the output does not keep planes.
  bool GatherOverlays(LayerPlan& layer, const FrameMoment& m, std::vector<TransformPlan*>& into);
  // The effects' drawings into overlay_parts_; false when one cannot tell
  // its part or draw apart now.
  bool DrawOverlays(const std::vector<TransformPlan*>& effects);
  // Several drawings become one, laid over each other in RGB: a chroma
  // block's mean is taken once, of what shows.
  void MergeOverlays();
  // The frame as the mix of two file sources' planes, when it is nothing
  // else: a track's picture cross-faded over the one picture below it by a
  // transition that mixes channel by channel (in the group or a composition
  // that alone shows in it), nothing above, both pictures filling the
  // frame (a scaled one with nothing drawn over it), and no effect but ones that draw apart from their input (laid
  // over their track's picture, or, of the layers around, over the mix).
  // No RGB frame is made then.
  const std::uint8_t* MixedPictures(const FrameMoment& m);
  // The track's file source at the pick.
  SourcePlan* TrackFileSource(LayerPlan& track, REFERENCE_TIME pick);
  // The source's planes in the output's numbers (`kept`), when it fills the
  // frame and keeps its looks: read where the decoder left them when they
  // already are (and need not be written), else converted (or scaled, when
  // nothing is to be drawn over it) into `planes`.
  bool PicturePlanes(SourcePlan& source, REFERENCE_TIME pick, std::vector<std::uint8_t>& planes, KeptPlanes* kept,
                     bool writable = false);
  // The drawings of `effects` laid over `planes` (the delivered layout);
  // false when one cannot draw apart now.
  bool LayOverlays(const std::vector<TransformPlan*>& effects, std::uint8_t* planes);
  // a and b mixed by the transition's weight into `planes` (the delivered
  // layout), which `out` then names.
  bool MixKept(TransformPlan& transition, const KeptPlanes& a, const KeptPlanes& b, std::vector<std::uint8_t>& planes,
               KeptPlanes* out);
  // Makes the transform (on its first use) and gives it its properties and
  // progress for the moment; false when it cannot be made.
  bool PrepareTransform(TransformPlan& plan, const FrameMoment& m, ULONG inputs);
  bool SourcePicture(SourcePlan& source, REFERENCE_TIME pick, Picture* picture);
  // Draws the source; `picture` receives the file's picture it drew (if any).
  bool DrawSource(SourcePlan& source, REFERENCE_TIME pick, DXFrame& out, Picture* picture);
  // Starts opening the readers of sources that begin soon after t, so that a
  // clip coming in does not hold up the frame it first shows in.
  void OpenUpcomingReaders(LayerPlan& layer, REFERENCE_TIME t);
  // Runs an effect (one input) or transition (two) into `out`; false when it
  // could not be made.
  bool RunTransform(TransformPlan& plan, const FrameMoment& m, const DXFrame* inputs, ULONG count, DXFrame& out);
  DXFrame& Ready(FrameBuffer& buffer);
  // A buffer of the layer that does not hold `busy`.
  DXFrame& Spare(LayerPlan& layer, const DXFrame* busy);

  GroupPlan& plan_;
  bool fast_;
  Picture lone_picture_;
  // During Render: the effects over the lone picture, and their drawings
  // (the parts' buffers are kept from frame to frame).
  std::vector<TransformPlan*> overlay_effects_;
  std::vector<TransformPlan*> overlays_a_, overlays_b_;  // a cross-fade's two tracks'

  std::vector<OverlayPart> overlay_parts_;
  std::size_t overlay_count_ = 0;
  // A cross-fade's two pictures in the output's planes (when they cannot be
  // read where they are), and their mix.
  std::vector<std::uint8_t> mix_a_, mix_b_, mix_out_;
  GroupFrameWriter* planes_writer_ = nullptr;  // during Render: the output that keeps planes
  // During Render: the part composed in RGB, and whether a layer could not
  // keep its planes (the frame is then composed again, whole).
  PixelRect composed_;
  bool limit_failed_ = false;
};

// The frame of `moment` in the writer's layout, as an output pin delivers
// it: a lone source picture converted once, a composed frame with the
// planes it kept, else the composed frame converted.
void WriteGroupFrame(VideoGroupRenderer& renderer, GroupFrameWriter& writer, const FrameMoment& moment,
                     std::uint8_t* out);

}  // namespace vs::des
