// Frame operations of the video compositor: fitting a source into the group
// frame by stretch mode, solid fills, copies and the conversion of finished
// frames into the group's output format. Frames are premultiplied ARGB32.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "des/picture.h"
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
  void Resize(LONG width, LONG height);
  DXFrame& Frame() { return frame_; }
  const DXFrame& Frame() const { return frame_; }
  std::uint32_t Pixel(LONG x, LONG y) const { return frame_.Row(y)[x]; }

 private:
  std::vector<std::uint32_t> pixels_;
  DXFrame frame_{nullptr, 0, 0, 0};
};

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

void FillSolid(DXFrame& frame, std::uint32_t argb);

// Scales pictures into frames, keeping one scaler per size and format pair.
class PictureScaler {
 public:
  PictureScaler();
  ~PictureScaler();
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  // Fills `dest` with black and draws `picture` into it by the stretch mode.
  // False when the picture cannot be converted (the frame stays black).
  bool Draw(const Picture& picture, int stretch_mode, DXFrame& dest);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Bytes of one output frame of a video group.
std::size_t GroupFrameBytes(const GroupFormat& format);
// Writes `frame` into `out` (GroupFrameBytes long) in the group's format:
// RGB24/RGB555/RGB32 bottom-up with 4-byte aligned rows, YV12 as Y, V, U
// planes with rows of the frame width (chroma rows of width / 2).
void ConvertToGroupFormat(const DXFrame& frame, const GroupFormat& format, std::uint8_t* out);

}  // namespace vs::des
