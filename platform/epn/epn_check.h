// Whether a .epn file holds a picture the effect plug-ins can draw, for
// callers that need the answer but no picture (the package installer).
// The check reads the file as it goes, never whole (but a TIFF, whose
// directory may lie at its end), and holds its picture to what an effect
// can use before decoding anything, so that a small hostile file costs
// neither seconds nor gigabytes; a stop in its limits ends it within the
// picture's decode.
#pragma once
#include <cstdint>
#include <span>

#include "base/chunk_source.h"
#include "epn/epn_file.h"
#include "gdiplus/image.h"
#include "gdiplus/picture_decode.h"

namespace pictures {

// The most pixels an effect picture may claim. The largest picture of the
// generated effects and sample packages is a full-frame band or border of
// 320 x 240, and the largest frame an effect is drawn on is an export's
// 640 x 480: 4096 x 4096 leaves more than fifty times that room, while the
// check of a picture that large still takes well under a second and its
// decode about 64 MB.
constexpr std::int64_t kMaxEffectPicturePixels = std::int64_t{4096} * 4096;
// The most scans a progressive JPEG may have for each colour component.
// Encoders write far fewer: libjpeg's and mozjpeg's progressive scripts 6
// for grey, about 10 for colour and 18 for CMYK, that is at most about 6 a
// component; every scan is one more pass over all the picture's blocks.
constexpr int kMaxEffectPictureScansPerComponent = 16;

// What the plug-ins decode effect pictures within; a check may hold a
// picture to a smaller pixel count and give it a stop.
constexpr Gdiplus::PictureLimits kEffectPictureLimits{kMaxEffectPicturePixels, kMaxEffectPictureScansPerComponent};
// A size within those limits.
inline bool EffectPictureSize(std::int64_t width, std::int64_t height) {
  return Gdiplus::DecodableSize(width, height) && width * height <= kMaxEffectPicturePixels;
}

struct EpnCheck {
  EpnStatus layout = EpnStatus::Ok;  // FileTooLarge, or DescrambleEpn's
  Gdiplus::PictureOutcome picture;   // when the layout is accepted
  bool Intact() const { return layout == EpnStatus::Ok && picture.Decoded(); }
};

// The file's layout is accepted, its picture within the limits and it
// decodes whole, without damage its stream reports (a failed chunk CRC,
// corrupt JPEG data, a cut stream), by the decoder the plug-ins draw with
// (epn_picture.h). A plain bitmap, which has nothing more to check, is
// answered from its headers and length (gdiplus/bitmap_layout.h),
// undecoded. file hands the file's size bytes in pieces; the check may stop
// before its end. The outcome says what refused the file, and the size its
// picture's header gave.
EpnCheck CheckEpnPicture(vs::ChunkSource& file, std::uint64_t size,
                         const Gdiplus::PictureLimits& limits = kEffectPictureLimits);
bool EpnPictureIntact(vs::ChunkSource& file, std::uint64_t size);
// The same for a file in memory.
bool EpnPictureIntact(std::span<const std::uint8_t> file);

}  // namespace pictures
