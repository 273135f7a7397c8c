// A still source (a photo) fitted into the group's frame once and kept for
// every frame it shows: a camera picture of 4000 x 3000 is decoded and
// scaled one time, not once per output frame. It is made again only when
// the frame's size or the stretch mode change, or another picture comes.
#pragma once
#include <cstdint>
#include <vector>

#include "des/compositor.h"

namespace vs::des {

class StillPicture {
 public:
  // fast: the quicker, less exact conversions (previews).
  explicit StillPicture(bool fast = false) : fast_(fast) {}
  StillPicture(const StillPicture&) = delete;
  StillPicture& operator=(const StillPicture&) = delete;

  // Whether a picture fitted into a w x h frame by the stretch mode is kept.
  bool Holds(LONG w, LONG h, int stretch_mode) const;
  // Fits `decoded` into a w x h frame by the stretch mode, black around it.
  // With `planes` it is kept as 4:2:0 planes in the colour an output of
  // that size writes, which such an output reads where they are, and as
  // their frame; otherwise as the frame the compositor draws. False when
  // the picture cannot be converted (nothing is kept then).
  bool Fit(const Picture& decoded, LONG w, LONG h, int stretch_mode, bool planes);
  // The fitted picture, of the frame's size.
  const Picture& Fitted() const { return fitted_; }
  // The fitted picture as a composed frame.
  const DXFrame& Frame() const { return frame_.Frame(); }

 private:
  // The picture scaled straight into the placement's part of `planes` (of
  // the frame's layout), black around it; false when it cannot be.
  bool ScaleIntoPlanes(const Picture& decoded, const Placement& place, const KeptPlanes& planes, LONG w, LONG h);

  bool fast_;
  bool valid_ = false;
  LONG width_ = 0, height_ = 0;
  int stretch_mode_ = 0;
  FrameBuffer frame_;
  std::vector<std::uint8_t> planes_;
  Picture fitted_;
};

}  // namespace vs::des
