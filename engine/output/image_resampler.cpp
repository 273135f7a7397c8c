/*
 * Scales byte images of one or four channels in two passes, across and then down, from weight
 * tables that Prepare builds for a pair of sizes. MakeWindow turns the kernel's support and the
 * scale into a window for each axis, the Build methods fill the tables from it, and the passes
 * weigh samples by those tables and divide by the weight sum of each output. Prepare also settles
 * row lengths, the intermediate buffer and the path, which Resample then follows. SetFilter has to
 * be followed by Prepare, since the tables keep the kernel they were built with.
 */
#include "image_resampler.h"

#include <algorithm>
#include <cmath>

namespace vidrune {

namespace {
constexpr double kWeightOne = 4096.0;
constexpr int kWindowClasses[] = {8, 16, 24, 32};

int RoundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

std::uint8_t ClampByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

bool ProcessorHasSse2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

// Nearest source sample to an output centre: the value of outputs that no
// sample reaches (the Box kernel when enlarging past the last sample).
int NearestSource(double centre, int n_src) {
  return std::clamp(static_cast<int>(std::floor(centre + 0.5)), 0, n_src - 1);
}
}  // namespace

// Output i is centred on i * step, with no half-pixel shift. At scale 0.5 and support 3 the step
// is 2 and the width 6, so output 10 has centre 20, First gives int(14.5) = 14 and Last gives 26:
// 13 taps, as many as tap_count holds. Near the left edge the result can be negative, so both
// Build methods start their loops at 0.
int CImageResampler::AxisWindow::First(int i) const { return static_cast<int>(Centre(i) + 0.5 - width); }
int CImageResampler::AxisWindow::Last(int first) const { return static_cast<int>(first + 2 * width); }

// When shrinking, the window widens by 1 / scale and the kernel argument is multiplied by scale,
// so the kernel stretches over the source samples under an output. When enlarging, it keeps its
// natural width. The scale must be above zero, which Prepare's size check ensures.
CImageResampler::AxisWindow CImageResampler::MakeWindow(double support, double scale) {
  AxisWindow w;
  if (scale <= 1) {
    w.width = support / scale;
    w.scale = scale;
  } else {
    w.width = support;
    w.scale = 1;
  }
  // A width above 16 drops to 15, giving 31 taps that fit the 32 class; the kernel keeps its
  // scale, so its tails are cut off. A width of exactly 16 stays and gives 33 taps, for which
  // WindowClass answers 0.
  if (w.width > 16) w.width = 15;
  w.tap_count = static_cast<int>(2 * w.width + 1);
  w.step = 1.0 / scale;
  return w;
}

int CImageResampler::WindowClass(int tap_count) {
  for (int c : kWindowClasses)
    if (c >= tap_count) return c;
  return 0;  // wider than any vector window
}

int CImageResampler::SetFilter(unsigned type, int channels) {
  channels_ = channels;
  sse2_ = ProcessorHasSse2();
  const ResampleKernelInfo& info = kResampleKernels[type % 15];
  if (!info.kernel) return 0;
  kernel_ = info.kernel;
  support_ = info.support;
  return 1;
}

void CImageResampler::PortableAxis::Build(ResampleKernelFn kernel, const AxisWindow& window, int n_src, int n_dst) {
  tap_count = window.tap_count;
  counts.assign(n_dst, 0);
  sums.assign(n_dst, 0);
  fallback.assign(n_dst, 0);
  indexes.assign(std::size_t(n_dst) * tap_count, 0);
  weights.assign(std::size_t(n_dst) * tap_count, 0);
  for (int i = 0; i < n_dst; ++i) {
    double c = window.Centre(i);
    int first = window.First(i);
    int last = window.Last(first);
    fallback[i] = NearestSource(c, n_src);
    std::size_t base = std::size_t(i) * tap_count;
    // Samples outside the image are left out, not replaced by border pixels, so outputs near an
    // edge have fewer taps and their own sum.
    for (int j = std::max(first, 0); j <= last && j < n_src; ++j) {
      double v = kernel((c - j) * window.scale);
      if (v == 0.0 || counts[i] >= tap_count) continue;
      // The cast truncates toward zero, so the weights need not add up to 4096. sums collects the
      // truncated values, and dividing by it keeps a flat area at its exact level.
      auto weight = static_cast<std::int32_t>(v * kWeightOne);
      indexes[base + counts[i]] = j;
      weights[base + counts[i]] = weight;
      ++counts[i];
      sums[i] += weight;
    }
  }
}

CImageResampler::Contribution CImageResampler::PortableAxis::At(int output) const {
  Contribution out;
  if (output < 0 || output >= static_cast<int>(counts.size())) return out;
  std::size_t base = std::size_t(output) * tap_count;
  for (int k = 0; k < counts[output]; ++k) out.taps.emplace_back(indexes[base + k], weights[base + k]);
  out.sum = sums[output];
  return out;
}

void CImageResampler::VectorAxis::Build(ResampleKernelFn kernel, const AxisWindow& geometry, int n_src, int n_dst) {
  window = WindowClass(geometry.tap_count);
  starts.assign(n_dst, 0);
  weights.assign(std::size_t(n_dst) * window, 0);
  int_sums.assign(n_dst, 0);
  float_sums.assign(n_dst, 0.0f);
  fallback.assign(n_dst, 0);
  for (int i = 0; i < n_dst; ++i) {
    double c = geometry.Centre(i);
    int first = geometry.First(i);
    int last = geometry.Last(first);
    // The window is moved back inside the image so that all its samples exist; this needs n_src >=
    // window, which Prepare checks first. With n_src 100, window 16 and first 90 the start is 84,
    // and the weight of sample 90 goes to slot 6 through row[j - start].
    int start = first < 0 ? 0 : (first + window >= n_src ? n_src - window : first);
    starts[i] = static_cast<std::uint16_t>(start);
    fallback[i] = NearestSource(c, n_src);
    std::int16_t* row = &weights[std::size_t(i) * window];
    for (int j = std::max(first, 0); j <= last && j < n_src; ++j) {
      double v = kernel((c - j) * geometry.scale) * kWeightOne;
      auto weight = static_cast<std::int32_t>(v);
      row[j - start] = static_cast<std::int16_t>(weight);
      int_sums[i] += weight;
      float_sums[i] += static_cast<float>(v);
    }
  }
}

int CImageResampler::Prepare(int source_width, int source_height, int dest_width, int dest_height,
                             int alignment_mode, bool source_row_flag) {
  if (channels_ != 1 && channels_ != 4) return 0;
  if (!kernel_) return 0;
  source_width_ = source_width;
  source_height_ = source_height;
  dest_width_ = dest_width;
  dest_height_ = dest_height;
  // Row lengths count pixels, not bytes. A width of 101 gives a destination row of 102 in mode 1,
  // otherwise 104 for one channel and 101 for four. They are set before the equal-size return, so
  // the row length getters answer for those images too.
  if (alignment_mode == 1) {
    source_row_ = source_width + ((source_width % 2) && source_row_flag ? 1 : 0);
    dest_row_ = RoundUp(dest_width, 2);
  } else if (channels_ == 1) {
    source_row_ = source_row_flag ? RoundUp(source_width, 4) : source_width;
    dest_row_ = RoundUp(dest_width, 4);
  } else {
    source_row_ = source_width;
    dest_row_ = dest_width;
  }
  vector_active_ = false;
  if (source_width == dest_width && source_height == dest_height) {
    prepared_ = false;
    return 1;
  }
  if (source_width < 1 || source_height < 1 || dest_width < 1 || dest_height < 1) {
    prepared_ = false;
    return 0;
  }
  AxisWindow h = MakeWindow(support_, double(dest_width) / source_width);
  AxisWindow v = MakeWindow(support_, double(dest_height) / source_height);
  // The portable tables are built even when the vector path is chosen, because
  // HorizontalContribution and VerticalContribution read them.
  horizontal_.Build(kernel_, h, source_width, dest_width);
  vertical_.Build(kernel_, v, source_height, dest_height);

  if (channels_ == 1 && sse2_ && vector_allowed_) {
    int h_class = WindowClass(h.tap_count), v_class = WindowClass(v.tap_count);
    int group = v_class == 8 ? 8 : 16;
    // The vector windows must fit inside the image on both axes; smaller
    // images and windows wider than 32 taps stay on the portable passes.
    if (h_class && v_class && source_width >= h_class && source_height >= v_class && dest_width >= group) {
      vector_h_.Build(kernel_, h, source_width, dest_width);
      vector_v_.Build(kernel_, v, source_height, dest_height);
      intermediate8_.assign(std::size_t(dest_row_) * source_height, 0);
      intermediate_.clear();
      vector_active_ = true;
    }
  }
  if (!vector_active_) {
    vector_h_ = VectorAxis{};
    vector_v_ = VectorAxis{};
    intermediate_.assign(std::size_t(dest_row_) * source_height, 0);
  }
  prepared_ = true;
  return 1;
}

int CImageResampler::Resample(const std::uint8_t* source, std::uint8_t* dest) {
  if (!prepared_) return 0;
  if (source_width_ < 1 || source_height_ < 1 || dest_width_ < 1 || dest_height_ < 1 || !source || !dest) {
    // A null pointer also drops the prepared state, so Prepare has to run again before the next
    // Resample.
    prepared_ = false;
    return 0;
  }
  if (channels_ == 4) return ResamplePortable4(source, dest);
  if (channels_ == 1) return vector_active_ ? ResampleVector1(source, dest) : ResamplePortable1(source, dest);
  return 0;
}

int CImageResampler::ResamplePortable1(const std::uint8_t* source, std::uint8_t* dest) {
  const PortableAxis& h = horizontal_;
  for (int r = 0; r < source_height_; ++r) {
    const std::uint8_t* row = source + std::size_t(r) * source_row_;
    std::int32_t* out = &intermediate_[std::size_t(r) * dest_row_];
    for (int i = 0; i < dest_width_; ++i) {
      // An output without any weight takes its nearest sample, which also avoids a division by
      // zero.
      if (h.sums[i] == 0) {
        out[i] = row[h.fallback[i]];
        continue;
      }
      std::size_t base = std::size_t(i) * h.tap_count;
      std::int32_t acc = 0;
      for (int k = 0; k < h.counts[i]; ++k) acc += row[h.indexes[base + k]] * h.weights[base + k];
      // The division truncates: two weights of 2048 over samples 10 and 21 give 63488 / 4096 = 15.
      // Negative weights can push the result out of range: 4608 and -512 over 255 and 0 give 286,
      // which is clamped to 255.
      out[i] = ClampByte(acc / h.sums[i]);
    }
  }
  const PortableAxis& v = vertical_;
  for (int o = 0; o < dest_height_; ++o) {
    std::uint8_t* out = dest + std::size_t(o) * dest_row_;
    std::size_t base = std::size_t(o) * v.tap_count;
    for (int x = 0; x < dest_width_; ++x) {
      if (v.sums[o] == 0) {
        out[x] = ClampByte(intermediate_[std::size_t(v.fallback[o]) * dest_row_ + x]);
        continue;
      }
      std::int32_t acc = 0;
      for (int k = 0; k < v.counts[o]; ++k)
        acc += intermediate_[std::size_t(v.indexes[base + k]) * dest_row_ + x] * v.weights[base + k];
      out[x] = ClampByte(acc / v.sums[o]);
    }
  }
  return 1;
}

int CImageResampler::ResamplePortable4(const std::uint8_t* source, std::uint8_t* dest) {
  // The 32-bit buffer is used as bytes here: each element holds one four-byte pixel, so a row of
  // dest_row_ elements is dest_row_ * 4 bytes.
  auto* inter = reinterpret_cast<std::uint8_t*>(intermediate_.data());
  const PortableAxis& h = horizontal_;
  for (int r = 0; r < source_height_; ++r) {
    const std::uint8_t* row = source + std::size_t(r) * source_row_ * 4;
    std::uint8_t* out = inter + std::size_t(r) * dest_row_ * 4;
    for (int i = 0; i < dest_width_; ++i) {
      if (h.sums[i] == 0) {
        std::copy_n(row + std::size_t(h.fallback[i]) * 4, 4, out + std::size_t(i) * 4);
        continue;
      }
      std::size_t base = std::size_t(i) * h.tap_count;
      std::int32_t acc[4] = {};
      for (int k = 0; k < h.counts[i]; ++k) {
        const std::uint8_t* px = row + std::size_t(h.indexes[base + k]) * 4;
        for (int ch = 0; ch < 4; ++ch) acc[ch] += px[ch] * h.weights[base + k];
      }
      for (int ch = 0; ch < 4; ++ch) out[std::size_t(i) * 4 + ch] = ClampByte(acc[ch] / h.sums[i]);
    }
  }
  const PortableAxis& v = vertical_;
  for (int o = 0; o < dest_height_; ++o) {
    std::uint8_t* out = dest + std::size_t(o) * dest_row_ * 4;
    std::size_t base = std::size_t(o) * v.tap_count;
    for (int x = 0; x < dest_width_; ++x) {
      if (v.sums[o] == 0) {
        std::copy_n(inter + (std::size_t(v.fallback[o]) * dest_row_ + x) * 4, 4, out + std::size_t(x) * 4);
        continue;
      }
      std::int32_t acc[4] = {};
      for (int k = 0; k < v.counts[o]; ++k) {
        const std::uint8_t* px = inter + (std::size_t(v.indexes[base + k]) * dest_row_ + x) * 4;
        for (int ch = 0; ch < 4; ++ch) acc[ch] += px[ch] * v.weights[base + k];
      }
      for (int ch = 0; ch < 4; ++ch) out[std::size_t(x) * 4 + ch] = ClampByte(acc[ch] / v.sums[o]);
    }
  }
  return 1;
}

}  // namespace vidrune
