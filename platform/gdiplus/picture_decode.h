// The program's one picture decoder: what the image loader of this layer,
// the effect plug-ins and the effect package's check all decode with, so
// that what one accepts the others draw. It reads the formats GDI+ reads
// (BMP, GIF, JPEG, PNG, TIFF, ICO), told from the picture's first bytes,
// never its name; any other bytes are refused before a decoding library
// sees them, and each format goes to its own decoder only, never to one
// that guesses the format (which would hand an SVG to a library that may
// take minutes over it, or abort). Each header is held to the limits
// before anything of the picture is decoded, and the work past it is
// bounded as well: a GIF is its first frame (as GDI+ shows it), a TIFF its
// first directory in the compressions GDI+ reads, an ICO its first entry,
// a progressive JPEG its scans. The limits' stop is looked at between
// pieces of every decode.
#pragma once
#include <cstdint>

#include "base/chunk_source.h"
#include "base/picture_signature.h"
#include "gdiplus/picture_limits.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

enum class PictureFault {
  kNone,         // decoded whole (kSize: its header read)
  kNoFormat,     // none of the six formats
  kOverLimits,   // a size over the limits or one the decoders refuse, or
                 // a progressive JPEG of more scans than they allow
  kUnsupported,  // a coding GDI+ does not decode: an arithmetic-coded JPEG,
                 // a TIFF compression other than none, LZW, PackBits, CCITT
  kDamaged,      // damage the decoder or the stream's checks report, or
                 // bytes that stop early
  kStopped,      // the limits' stop was set
  kNoMemory,     // no room for the pixels
};

struct PictureOutcome {
  vs::PictureFormat format = vs::PictureFormat::kNone;
  PictureFault fault = PictureFault::kNoFormat;
  // The size the header gives, once read (0 before).
  std::int64_t width = 0, height = 0;

  bool Decoded() const { return fault == PictureFault::kNone; }
};

enum class PictureUse {
  kSize,    // the header's size only
  kCheck,   // whether it decodes whole; its pixels are not kept
  kPixels,  // its pixels
};

// For kPixels, *pixels receives the decoded picture (premultiplied ARGB32,
// the caller's to destroy) when it decoded.
PictureOutcome DecodePicture(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use,
                             cairo_surface_t** pixels = nullptr);

}  // namespace Gdiplus
