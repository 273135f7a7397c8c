// Writes the finished frames of a video group into the layout its output
// pin delivers: the group format (RGB24, RGB555 and RGB32 bottom-up with
// rows padded to 4 bytes; YV12 as Y, V, U planes), or I420 (Y, U, V) when
// the filter behind the pin takes planar YUV. YUV output follows the colour
// rule for the group's size. A source picture that alone fills the frame
// can go out without passing through a composed frame: one conversion,
// none at all when its planes already have the delivered layout.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "des/compositor.h"
#include "dxt/transform.h"

namespace vs::des {

enum class Delivery { kRgb24, kRgb555, kRgb32, kYv12, kI420 };

Delivery DeliveryOf(GroupFormat::Pixel pixel);
std::size_t DeliveryFrameBytes(Delivery delivery, LONG width, LONG height);

class GroupFrameWriter {
 public:
  // fast: the quicker, less exact conversions (previews).
  GroupFrameWriter(LONG width, LONG height, Delivery delivery, bool fast = false);
  ~GroupFrameWriter();
  GroupFrameWriter(const GroupFrameWriter&) = delete;
  GroupFrameWriter& operator=(const GroupFrameWriter&) = delete;

  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  Delivery Layout() const { return delivery_; }
  std::size_t FrameBytes() const { return DeliveryFrameBytes(delivery_, width_, height_); }

  // A composed frame of the writer's size into `out` (FrameBytes long).
  void Write(const DXFrame& frame, std::uint8_t* out);
  // Whether it delivers YUV planes, which a composition can keep beside its
  // frames (see WriteKeeping).
  bool KeepsPlanes() const;
  // A composed frame, except where it equals `base`: there the kept planes
  // (the frame's origin, wherever they are: read in place, never copied
  // first) go out, luma pixel by pixel and chroma where all pixels of its
  // block are unchanged. Only the rows the composition changed are
  // converted (at even heights).
  void WriteKeeping(const DXFrame& frame, const KeptPlanes& kept, const DXFrame& base, std::uint8_t* out);
  // The same when only `composed` (whole blocks of kBlockRows, or reaching
  // the frame's edge; all columns at odd widths) was composed: the planes go
  // out everywhere else, and frame and base are not read there.
  void WriteKeeping(const DXFrame& frame, const KeptPlanes& kept, const DXFrame& base, std::uint8_t* out,
                    const PixelRect& composed);
  // The planes of a buffer of the delivered layout (FrameBytes long).
  KeptPlanes KeptIn(const std::uint8_t* planes) const;
  // The picture's planes read in place, when they already hold the
  // delivered numbers at the writer's size (YUV 4:2:0 of the output's
  // colour rule); false otherwise.
  bool KeepInPlace(const Picture& picture, KeptPlanes* kept) const;
  // Rows (and columns) are converted apart from the rest in blocks of this
  // many, so that a run starts on whole chroma samples and at the same phase
  // of any pattern the conversion follows.
  static constexpr LONG kBlockRows = 16;
  // Whether `picture` may go out straight: it has no alpha, and it keeps
  // its looks (YUV of the output's matrix into YUV, anything into RGB24 or
  // RGB32).
  bool TakesStraight(const Picture& picture) const;
  // The part `window` of the picture, scaled to the whole frame, into `out`.
  bool WritePicture(const Picture& picture, const PixelRect& window, std::uint8_t* out);
  // Lays an effect's premultiplied drawing, standing for the frame's pixels
  // from (left, top) on, over the frame in `out` (see overlay_on_planes.h);
  // false, writing nothing, when the writer does not deliver YUV planes or
  // the frame's sides are not even.
  bool LayOverlay(const DXFrame& part, LONG left, LONG top, std::uint8_t* out) const;

 private:
  // The delivered planes inside `out`.
  dshow::PictureView Planes(std::uint8_t* out) const;
  // RGB24 rows are padded to 4 bytes; the padding goes out as zeros.
  void ClearRowPadding(std::uint8_t* out) const;
  // The area of a composed frame of the writer's size into the same pixels
  // of `out` (YUV; left and top even).
  bool WriteArea(const DXFrame& frame, const PixelRect& area, std::uint8_t* out);
  // Rows [first, end) of the kept planes into `out` (delivered YUV; first even).
  void CopyRows(const KeptPlanes& kept, LONG first, LONG end, std::uint8_t* out) const;
  // Where the area (left and top even) still equals `base`, the kept planes
  // replace the converted values.
  void KeepUnchanged(const DXFrame& frame, const KeptPlanes& kept, const DXFrame& base, const PixelRect& area,
                     std::uint8_t* out) const;

  LONG width_, height_;
  Delivery delivery_;
  std::unique_ptr<dshow::PictureScaler> scaler_;
  // Converts runs of changed rows (its own, so that the whole frame's
  // conversion keeps its set-up); made on first use.
  std::unique_ptr<dshow::PictureScaler> rows_scaler_;
  bool fast_;
  std::vector<std::uint8_t> changed_blocks_;
  // A part's conversion, before it goes into the frame's planes; its rows
  // are spaced wider than the vector code's blocks.
  std::vector<std::uint8_t> part_planes_;
  static constexpr int kPartRowAlign = 64;
};

// Bytes of one output frame of a video group in its own format.
std::size_t GroupFrameBytes(const GroupFormat& format);
// Writes `frame` into `out` (GroupFrameBytes long) in the group's format.
void ConvertToGroupFormat(const DXFrame& frame, const GroupFormat& format, std::uint8_t* out);

}  // namespace vs::des
