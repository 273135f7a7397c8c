// The H.264 encoder's logo: a 32-bit BMP picture (bottom-up rows of B, G, R,
// A) scaled to the size it appears at and blended into planar YUV 4:2:0
// frames at one overall opacity. Fully transparent logo pixels leave the
// frame as it was.
#pragma once
#include <cstdint>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace vs::components {

class YuvLogo {
 public:
  // False (and the previous logo kept) for pictures that are not 32-bit
  // bottom-up BMPs of at most 5 MiB of pixels, or shorter than their headers.
  bool Load(const std::uint8_t* image, std::size_t size, int x, int y, int width, int height);
  void SetOpacity(int opacity) { opacity_ = opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity); }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Active() const { return enabled_ && !y_.empty(); }
  // Blends into a yuv420p frame; pixels outside it are skipped.
  void Apply(AVFrame* frame) const;

 private:
  int x_ = 0, y_pos_ = 0, width_ = 0, height_ = 0;
  int opacity_ = 255;
  bool enabled_ = false;
  std::vector<std::uint8_t> y_, cb_, cr_, alpha_;
};

}  // namespace vs::components
