// Frame operations of the video compositor: fitting a source into the group
// frame by stretch mode, solid fills and the scaling of pictures into
// frames. Frames are premultiplied ARGB32.
#pragma once
#include <cstdint>
#include <memory>

#include "des/picture.h"
#include "dshow/picture.h"
#include "des/timeline_interfaces.h"

namespace vs::des {

struct PixelRect {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Which part of a source of sw x sh (pixel aspect sar) is shown, and where in
// a frame of dw x dh, for the stretch modes: stretch (whole source on the
// whole frame), crop (natural size, centred, overflow cut), preserve aspect
// ratio (fit inside, black bars) and preserve aspect ratio without letterbox
// (fill the frame, overflow cut, centred).
struct Placement {
  PixelRect source;
  PixelRect dest;
};
Placement PlaceSource(LONG sw, LONG sh, LONG dw, LONG dh, int stretch_mode, double sar = 1.0);

// An owned frame buffer of the group size.
class FrameBuffer {
 public:
  FrameBuffer() = default;
  FrameBuffer(LONG width, LONG height) { Resize(width, height); }
  // Opaque black of the size.
  void Resize(LONG width, LONG height);
  // Of the size, its pixels left as the memory holds them: for a frame
  // that is written before it is read (its untouched rows cost no memory).
  void ResizeUnfilled(LONG width, LONG height);
  DXFrame& Frame() { return frame_; }
  const DXFrame& Frame() const { return frame_; }
  std::uint32_t Pixel(LONG x, LONG y) const { return frame_.Row(y)[x]; }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
  DXFrame frame_{nullptr, 0, 0, 0};
};

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

void FillSolid(DXFrame& frame, std::uint32_t argb);
// Fills what lies outside `keep` (the bars around a fitted picture).
void FillOutside(DXFrame& frame, const PixelRect& keep, std::uint32_t argb);

// The part `window` of a picture as the scaler's input: planes moved to the
// window's corner (for subsampled chroma, the corner rounded down to whole
// chroma samples) and the colour the picture holds. False for formats the
// scaler does not know.
bool ViewOfPicture(const Picture& picture, const PixelRect& window, dshow::PictureView* view);

// Where a picture goes in a frame of w x h by the stretch mode (its pixel
// aspect ratio counted).
Placement PlacePicture(const Picture& picture, LONG w, LONG h, int stretch_mode);

// Scales pictures into frames, keeping one scaler for the picture's size and
// format; the pictures' colour tags are honoured.
class PictureScaler {
 public:
  // fast: the quicker, less exact conversions (previews).
  explicit PictureScaler(bool fast = false);
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  // Draws `picture` into `dest` by the stretch mode, the bars around it
  // black. False when the picture cannot be converted (the frame is black).
  bool Draw(const Picture& picture, int stretch_mode, DXFrame& dest);
  // The area (left and top even) of a picture of the frame's size into the
  // same pixels of `dest`, as Draw would make them where the conversion's
  // filters stay inside the area; the other pixels are left.
  bool DrawArea(const Picture& picture, const PixelRect& area, DXFrame& dest);

 private:
  bool fast_;
  std::unique_ptr<dshow::PictureScaler> scaler_;
  // Converts areas (its own, so that the whole picture's conversion keeps
  // its set-up); made on first use.
  std::unique_ptr<dshow::PictureScaler> rows_scaler_;
};

}  // namespace vs::des
