/*
 * Finds where the chroma planes of a YV12 frame begin and blends a logo over the frame in place.
 * The layout from LocateYv12Planes feeds BlendLogo, which checks the buffer length against it,
 * then writes luma for each visible logo pixel and chroma for every second one in both directions.
 */
#include "logo_blend.h"

namespace vidrune {

Yv12Layout LocateYv12Planes(int width, int height, int header_planes, std::uint32_t header_image_size, int bit_count,
                            long actual_length) {
  Yv12Layout layout;
  layout.width = width;
  layout.height = height;
  long long luma_row = width, chroma_row = width / 2;
  long long expected = static_cast<long long>(bit_count) * width * height / 8;
  if (header_planes != 1 && (header_image_size == 0 || actual_length != expected)) {
    luma_row = (width + 3) / 4 * 4;
    chroma_row = (width / 2 + 1) / 2 * 2;
  }
  // For 354 x 288, rows of 354 and 177 bytes put V at 101952 and U at 127440; the rounded rows of
  // 356 and 178 put them at 102528 and 128160.
  layout.v_offset = static_cast<std::size_t>(luma_row * height);
  layout.u_offset = layout.v_offset + static_cast<std::size_t>(chroma_row * height / 2);
  return layout;
}

void BlendLogo(std::uint8_t* frame, std::size_t frame_size, const Yv12Layout& layout, const LogoPlanes& logo,
               int opacity) {
  const int W = layout.width, H = layout.height;
  const auto& p = logo.placement;
  if (!frame || W <= 0 || H <= 0 || logo.planes.empty()) return;
  const std::size_t chroma_plane = std::size_t(W / 2) * (H / 2);
  if (frame_size < std::size_t(W) * H || frame_size < layout.v_offset + chroma_plane ||
      frame_size < layout.u_offset + chroma_plane)
    return;

  const std::uint8_t* ly = logo.Y();
  const std::uint8_t* la = logo.Alpha();
  for (int i = 0; i < p.height; ++i) {
    // The sum is taken in 64 bits so that a far-off placement cannot overflow. Rows above the
    // frame are skipped, and the first one below it ends the loop.
    long long fy = static_cast<long long>(p.y) + i;
    if (fy < 0) continue;
    if (fy >= H) break;
    std::uint8_t* row = frame + fy * W;
    for (int j = 0; j < p.width; ++j) {
      long long fx = static_cast<long long>(p.x) + j;
      if (fx < 0) continue;
      if (fx >= W) break;
      std::size_t at = std::size_t(i) * p.width + j;
      row[fx] = BlendLogoSample(row[fx], ly[at], la[at], opacity);
    }
  }

  // Chroma: the logo's even rows and columns, without averaging.
  const int CW = W / 2, CH = H / 2;
  std::uint8_t* v_plane = frame + layout.v_offset;
  std::uint8_t* u_plane = frame + layout.u_offset;
  const std::uint8_t* lcr = logo.Cr();
  const std::uint8_t* lcb = logo.Cb();
  for (int i = 0; i < p.height; i += 2) {
    // For positions in the frame, halving pairs an odd offset with the even one before it: y = 4
    // and y = 5 both start at chroma row 2.
    long long cy = static_cast<long long>(p.y / 2) + i / 2;
    if (cy < 0) continue;
    if (cy >= CH) break;
    for (int j = 0; j < p.width; j += 2) {
      long long cx = static_cast<long long>(p.x / 2) + j / 2;
      if (cx < 0) continue;
      if (cx >= CW) break;
      std::size_t at = std::size_t(i) * p.width + j;
      std::size_t c = static_cast<std::size_t>(cy * CW + cx);
      v_plane[c] = BlendLogoSample(v_plane[c], lcr[at], la[at], opacity);
      u_plane[c] = BlendLogoSample(u_plane[c], lcb[at], la[at], opacity);
    }
  }
}

}  // namespace vidrune
