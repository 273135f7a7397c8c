// A frame-sized buffer an effect keeps between frames, for the passes that
// cannot work over their input: a blur's intermediate pass, or a copy of the
// input when the effect runs in place but needs the untouched input to the
// end (a turned picture, a shadow under its picture).
#pragma once
#include <cstdint>
#include <vector>

#include "dxt/base/frame_ops.h"
#include "dxt/transform.h"

namespace vs::dxt {

class FrameScratch {
 public:
  // A frame of the size asked, its content undefined.
  DXFrame Frame(LONG width, LONG height) {
    pixels_.resize(std::size_t(width) * std::size_t(height));
    return DXFrame{reinterpret_cast<BYTE*>(pixels_.data()), width, height, std::ptrdiff_t(width) * 4};
  }
  // `input` itself when the output is another frame; otherwise a copy of it
  // in this buffer, so that writing the output leaves the input readable.
  DXFrame Unaliased(const DXFrame& input, const DXFrame& output) {
    if (input.data != output.data) return input;
    DXFrame copy = Frame(input.width, input.height);
    CopyFrame(input, copy);
    return copy;
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

}  // namespace vs::dxt
