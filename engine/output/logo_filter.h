// The logo overlay: an in-place transform that stamps a still logo, with
// per-pixel alpha and one overall opacity, into every YV12 frame passing
// through. Frames of other types pass unchanged. The engine creates it
// directly (it has no class factory) and adds it as "LogoFilter".
#pragma once

#include <cstddef>
#include <cstdint>

#include "dshow/transinplace_filter.h"
#include "logo_picture.h"

namespace vidrune {

class CLogoFilter : public CTransInPlaceFilter {
 public:
  CLogoFilter(IUnknown* outer, HRESULT* result);
  ~CLogoFilter() override;

  // x, y: top-left corner in the frame; width, height: the size the logo
  // appears at. E_FAIL leaves the previous logo in place.
  HRESULT LoadLogoFile(int enabled, int x, int y, int width, int height, const char16_t* path);
  // image: a complete BMP file image of `size` bytes (not kept).
  HRESULT LoadLogoBuffer(int enabled, int x, int y, int width, int height, const std::uint8_t* image, std::size_t size);
  HRESULT SetAlpha(int opacity);

  HRESULT CheckInputType(const CMediaType* mt) override;
  HRESULT Transform(IMediaSample* sample) override;

  bool Yv12Mode() const { return yv12_mode_; }
  const LogoPlanes& Logo() const { return logo_; }
  int Opacity() const { return opacity_; }

 private:
  LogoPlanes logo_;
  bool loaded_ = false;
  int enabled_ = 0;
  int opacity_ = 128;
  bool yv12_mode_ = false;
  int frame_width_ = 0, frame_height_ = 0;
};

}  // namespace vidrune
