// Pictures made with the real encoders (zlib, libjpeg) for the checks of
// effect data: ordinary ones, and well-formed ones that cost a decoder far
// more than their size (a small PNG of a huge grey picture, a JPEG that
// claims a huge size, a progressive JPEG whose scans run to the hundreds).
#pragma once
#include <cstdint>
#include <string>

namespace hostile_pictures {

// A PNG of width x height grey pixels, all black: a few kilobytes of
// compressed data for every 100 million pixels.
std::string GreyPng(std::uint32_t width, std::uint32_t height);

enum class Progression {
  kNone,      // one baseline scan
  kEncoders,  // the progressive script libjpeg writes
  kBands,     // a valid progressive script of bands scans for each
              // component: the DC coefficients, then the AC coefficients in
              // bands - 1 spectral bands (2 to 64)
};

struct JpegRecipe {
  std::uint32_t width = 64, height = 48;
  int components = 3;  // 1: grey, 3: colour
  Progression progression = Progression::kEncoders;
  int bands = 64;
  // One grey level (a huge picture in a small file), else a gradient, so
  // that every scan carries data.
  bool flat = false;
};

std::string Jpeg(const JpegRecipe& recipe);

// The JPEG with its last scan written again, times more: a file an encoder
// never writes, each copy one more pass over every block for a decoder.
std::string RepeatLastScan(const std::string& jpeg, int times);

// The number of scans in a JPEG (its start-of-scan markers).
int ScanCount(const std::string& jpeg);

}  // namespace hostile_pictures
