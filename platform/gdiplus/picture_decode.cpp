#include "gdiplus/picture_decode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdiplus/gif_first_frame.h"
#include "gdiplus/icon_entry.h"
#include "gdiplus/image.h"
#include "gdiplus/jpeg_decode.h"
#include "gdiplus/picture_rows.h"
#include "gdiplus/pixbuf_load.h"
#include "gdiplus/png_chunks.h"
#include "gdiplus/tiff_decode.h"

namespace Gdiplus {
namespace {

// An icon's entry lies within this much of the file's start, and takes at
// most a megabyte: a 256 x 256 bitmap of 32 bits with its mask takes 270 KB.
constexpr std::size_t kMaxIconEntryEnd = std::size_t{16} << 20;
constexpr std::size_t kMaxIconEntryBytes = std::size_t{1} << 20;

bool Within(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
  return DecodableSize(width, height) && width * height <= limits.max_pixels;
}

// Takes pieces of source into bytes until they hold at least count (all of
// the source for SIZE_MAX, and no more than max_bytes); the fault that
// ended it early.
PictureFault Gather(vs::ChunkSource& source, std::size_t count, std::size_t max_bytes, const PictureLimits& limits,
                    std::vector<std::uint8_t>& bytes) {
  while (bytes.size() < count) {
    if (limits.Stopped()) return PictureFault::kStopped;
    const std::span<const std::uint8_t> piece = source.Next();
    if (piece.empty()) return count == SIZE_MAX ? PictureFault::kNone : PictureFault::kDamaged;
    if (piece.size() > max_bytes - bytes.size()) return PictureFault::kOverLimits;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return PictureFault::kNone;
}

// Every piece to the loader of that format.
void DecodeWithLoader(const char* format, vs::ChunkSource& source, const PictureLimits& limits, PictureUse use,
                      PictureRows& rows, PictureOutcome& outcome) {
  PixbufLoad load(format, limits, use);
  for (std::span<const std::uint8_t> piece = source.Next(); !piece.empty() && load.Write(piece);
       piece = source.Next()) {
  }
  load.Finish(rows, outcome);
}

// The loader's decode, and the chunks matched with their CRCs up to the
// end chunk (png_chunks.h says why).
void DecodePng(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
               PictureOutcome& outcome) {
  PngChunkWalk chunks;
  PixbufLoad load("png", limits, use);
  for (std::span<const std::uint8_t> piece = source.Next(); !piece.empty(); piece = source.Next())
    if (!chunks.Add(piece) || !load.Write(piece)) break;
  load.Finish(rows, outcome);
  if (outcome.Decoded() && use != PictureUse::kSize && !chunks.Ended()) outcome.fault = PictureFault::kDamaged;
}

// The loader is handed the file up to its first frame's end, then its
// trailer; the screen's and the frame's sizes are held to the limits from
// their descriptors. The loader decodes the frame from its start again at
// each write, so a small file goes to it in one piece and a large one in
// pieces each at least as large as all before it: its work stays within
// twice one decode, with the stop looked at between the pieces. The frame
// may cover only part of the screen (the rest stays transparent): its own
// rows are the ones that must arrive.
void DecodeGif(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
               PictureOutcome& outcome) {
  constexpr std::size_t kFirstPieceBytes = std::size_t{1} << 20;
  GifFirstFrame frame;
  PixbufLoad load("gif", limits, use, SIZE_MAX);
  std::vector<std::uint8_t> pending;
  std::size_t fed = 0;
  const auto feed = [&] {
    fed += pending.size();
    const bool more = load.Write(pending);
    pending.clear();
    return more;
  };
  for (std::span<const std::uint8_t> piece = source.Next(); !piece.empty() && !limits.Stopped();
       piece = source.Next()) {
    const std::span<const std::uint8_t> part = frame.Take(piece);
    if (frame.screen_width > 0 || frame.screen_height > 0) {
      outcome.width = frame.screen_width;
      outcome.height = frame.screen_height;
      if (!Within(frame.screen_width, frame.screen_height, limits) ||
          std::int64_t{frame.frame_width} * frame.frame_height > limits.max_pixels) {
        outcome.fault = PictureFault::kOverLimits;
        return;
      }
      if (use == PictureUse::kSize) {
        outcome.fault = PictureFault::kNone;
        return;
      }
    }
    if (frame.Broken()) break;
    load.CountFrameRows(frame.frame_height);
    pending.insert(pending.end(), part.begin(), part.end());
    if (frame.Ended()) {
      pending.push_back(GifFirstFrame::kTrailer);
      break;
    }
    if (pending.size() >= std::max(kFirstPieceBytes, fed) && !feed()) break;
  }
  if (!pending.empty()) feed();
  load.Finish(rows, outcome);
  if (outcome.Decoded() && !frame.Ended()) outcome.fault = PictureFault::kDamaged;
}

// A TIFF's bytes are held whole: at most what its largest picture takes
// uncompressed at 8 bits a sample with alpha, and a megabyte of tags.
void DecodeTiffFile(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
                    PictureOutcome& outcome) {
  std::vector<std::uint8_t> file;
  const auto max_bytes =
      static_cast<std::size_t>(std::min<std::int64_t>(limits.max_pixels, kMaxImagePixels) * 4 + (1 << 20));
  outcome.fault = Gather(source, SIZE_MAX, max_bytes, limits, file);
  if (outcome.fault == PictureFault::kNone) DecodeTiff(file, limits, use, rows, outcome);
}

// The first entry only, within its bounds and those of an icon's picture.
void DecodeIco(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
               PictureOutcome& outcome) {
  std::vector<std::uint8_t> file;
  IconEntry entry;
  outcome.fault = Gather(source, kIconStartBytes, kMaxIconEntryEnd, limits, file);
  if (outcome.fault != PictureFault::kNone) return;
  if (!FirstIconEntry(file, &entry)) {
    outcome.fault = PictureFault::kDamaged;
    return;
  }
  if (entry.size > kMaxIconEntryBytes || entry.offset > kMaxIconEntryEnd - entry.size) {
    outcome.fault = PictureFault::kOverLimits;
    return;
  }
  outcome.fault = Gather(source, entry.offset + entry.size, kMaxIconEntryEnd, limits, file);
  if (outcome.fault != PictureFault::kNone) return;
  PictureLimits icon = limits;
  icon.max_pixels = std::min(limits.max_pixels, kMaxIconPixels);
  const std::span<const std::uint8_t> bytes = std::span(file).subspan(entry.offset, entry.size);
  if (vs::PictureFormatOf(bytes) == vs::PictureFormat::kPng) {
    vs::MemoryChunks png(bytes);
    DecodePng(png, icon, use, rows, outcome);
    return;
  }
  const std::vector<std::uint8_t> one = OneEntryIcon(file, entry);
  vs::MemoryChunks one_source(one);
  DecodeWithLoader("ico", one_source, icon, use, rows, outcome);
}

}  // namespace

PictureOutcome DecodePicture(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use,
                             cairo_surface_t** pixels) {
  if (pixels) *pixels = nullptr;
  vs::StartedChunks picture(source, vs::kPictureSignatureBytes);
  PictureOutcome outcome;
  outcome.format = vs::PictureFormatOf(picture.Start());
  PictureRows rows(use);
  switch (outcome.format) {
    case vs::PictureFormat::kNone: outcome.fault = PictureFault::kNoFormat; break;
    case vs::PictureFormat::kJpeg: DecodeJpeg(picture, limits, use, rows, outcome); break;
    case vs::PictureFormat::kPng: DecodePng(picture, limits, use, rows, outcome); break;
    case vs::PictureFormat::kGif: DecodeGif(picture, limits, use, rows, outcome); break;
    case vs::PictureFormat::kBmp: DecodeWithLoader("bmp", picture, limits, use, rows, outcome); break;
    case vs::PictureFormat::kTiff: DecodeTiffFile(picture, limits, use, rows, outcome); break;
    case vs::PictureFormat::kIco: DecodeIco(picture, limits, use, rows, outcome); break;
  }
  // A source that a stop cut short looks damaged, or like no picture.
  if (!outcome.Decoded() && limits.Stopped()) outcome.fault = PictureFault::kStopped;
  if (outcome.Decoded() && pixels) *pixels = rows.Release();
  return outcome;
}

}  // namespace Gdiplus
