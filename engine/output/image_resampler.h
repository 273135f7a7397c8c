// Separable image scaling with a choice of thirteen kernels: a horizontal pass
// over every source row into an intermediate image (destination width x
// source height), then a vertical pass into the destination. Weights are
// 12-bit fixed point, computed once per Prepare.
//
// Images of one channel (a byte per pixel) or four channels (four bytes per
// pixel, each filtered on its own, alpha included, no premultiplication).
// One-channel images use the vector path (fixed windows of 8 to 32 taps,
// 8-bit intermediate, rounding to nearest) when the processor has SSE2 and
// the image is large enough for its windows.
//
// Calling order: SetFilter, Prepare for a pair of sizes, then Resample any
// number of times. Equal source and destination sizes are not resampled:
// Prepare answers 1 but leaves the object unprepared, and Resample then
// answers 0 without touching the destination (callers copy such images).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "resample_kernels.h"

namespace vidrune {

class CImageResampler {
 public:
  CImageResampler() = default;
  ~CImageResampler() = default;
  CImageResampler(const CImageResampler&) = delete;
  CImageResampler& operator=(const CImageResampler&) = delete;

  // type is taken modulo 15; 0 ("Disable") and 14 ("User") are refused and
  // keep the previous kernel. The channel count and the processor's SSE2
  // support are recorded in every case.
  int SetFilter(unsigned type, int channels);
  // 0 for channel counts other than 1 and 4, or when no kernel was accepted yet.
  int Prepare(int source_width, int source_height, int dest_width, int dest_height, int alignment_mode,
              bool source_row_flag);
  int Resample(const std::uint8_t* source, std::uint8_t* dest);

  int SourceRowLength() const { return source_row_; }
  int DestRowLength() const { return dest_row_; }
  bool Prepared() const { return prepared_; }
  double Support() const { return support_; }
  bool UsesVectorPath() const { return prepared_ && vector_active_; }

  // The portable contribution tables, for inspection.
  struct Contribution {
    std::vector<std::pair<int, int>> taps;  // (source index, weight)
    int sum = 0;
  };
  Contribution HorizontalContribution(int output) const { return horizontal_.At(output); }
  Contribution VerticalContribution(int output) const { return vertical_.At(output); }
  int HorizontalTapCount() const { return horizontal_.tap_count; }
  int VerticalTapCount() const { return vertical_.tap_count; }
  int HorizontalWindowClass() const { return vector_h_.window; }
  int VerticalWindowClass() const { return vector_v_.window; }

  // Keeps one-channel images on the portable passes even with SSE2, so the
  // two paths can be compared.
  void SetVectorPathAllowed(bool allowed) { vector_allowed_ = allowed; }

 private:
  // Geometry shared by both paths for one axis.
  struct AxisWindow {
    double width = 0;   // support width W
    double scale = 0;   // kernel scale f
    double step = 0;    // 1 / s
    int tap_count = 0;
    double Centre(int i) const { return i * step; }
    int First(int i) const;
    int Last(int first) const;
  };

  struct PortableAxis {
    int tap_count = 0;
    std::vector<std::int32_t> counts, sums, fallback;  // per output
    std::vector<std::int32_t> indexes, weights;        // tap_count per output
    void Build(ResampleKernelFn kernel, const AxisWindow& window, int n_src, int n_dst);
    Contribution At(int output) const;
  };

  struct VectorAxis {
    int window = 0;  // window class: 8, 16, 24 or 32
    std::vector<std::uint16_t> starts;
    std::vector<std::int16_t> weights;  // window per output, zero-filled
    std::vector<std::int32_t> int_sums;
    std::vector<float> float_sums;
    std::vector<std::int32_t> fallback;
    void Build(ResampleKernelFn kernel, const AxisWindow& window_geometry, int n_src, int n_dst);
  };

  static AxisWindow MakeWindow(double support, double scale);
  static int WindowClass(int tap_count);

  int ResamplePortable1(const std::uint8_t* source, std::uint8_t* dest);
  int ResamplePortable4(const std::uint8_t* source, std::uint8_t* dest);
  int ResampleVector1(const std::uint8_t* source, std::uint8_t* dest);

  ResampleKernelFn kernel_ = nullptr;
  double support_ = 0;
  int channels_ = 0;
  bool sse2_ = false;
  bool vector_allowed_ = true;
  bool vector_active_ = false;
  bool prepared_ = false;
  int source_width_ = 0, source_height_ = 0, dest_width_ = 0, dest_height_ = 0;
  int source_row_ = 0, dest_row_ = 0;
  PortableAxis horizontal_, vertical_;
  VectorAxis vector_h_, vector_v_;
  std::vector<std::int32_t> intermediate_;      // one channel: samples; four channels: packed pixels
  std::vector<std::uint8_t> intermediate8_;     // vector path
};

}  // namespace vidrune
