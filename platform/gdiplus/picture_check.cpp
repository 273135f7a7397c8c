/*
 * Tells a JPEG by its first eight bytes and leaves it to its own decode, while any other bytes go
 * to the image loader. A PNG's pieces pass the chunk walk before the loader gets them, and the
 * first failure ends the reading.
 */
#include "gdiplus/picture_check.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gdiplus/jpeg_check.h"
#include "gdiplus/picture_integrity.h"
#include "gdiplus/pixbuf_load.h"
#include "gdiplus/png_chunks.h"

namespace Gdiplus {
namespace {
// Enough of a file to tell its format.
constexpr std::size_t kSignatureBytes = 8;
}  // namespace

bool PictureDecodesWhole(vs::ChunkSource& source, const PictureLimits& limits) {
  vs::StartedChunks picture(source, kSignatureBytes);
  if (StartsAs(PictureFormat::kJpeg, picture.Start())) return JpegDecodesCleanly(picture, limits);
  const bool png = StartsAs(PictureFormat::kPng, picture.Start());
  PngChunkWalk chunks;
  PixbufLoad load(limits.max_pixels);
  for (std::span<const std::uint8_t> piece = picture.Next(); !piece.empty(); piece = picture.Next())
    if ((png && !chunks.Add(piece)) || !load.Write(piece)) return false;
  GdkPixbuf* pixbuf = load.Finish();
  if (!pixbuf) return false;
  g_object_unref(pixbuf);
  // A PNG must also have reached its end chunk; for other formats the loader's result decides
  // alone.
  return !png || chunks.Ended();
}

}  // namespace Gdiplus
