// The one picture decoder: the six formats told from their first bytes
// whatever the file's name, every other refused before a library sees it,
// each format's cost bounded past its header, and a stop that ends a
// decode within its work. Pictures are made with ffmpeg and libjpeg.
#include <gtest/gtest.h>

#include <cairo.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/bounded_child.h"
#include "base/chunk_source.h"
#include "base/temp_folder.h"
#include "gdiplus/image.h"
#include "gdiplus/picture_decode.h"
#include "flawed_pictures.h"
#include "refused_pictures.h"
#include "tiff_pictures.h"
#include "testing/aborting_svg.h"

using namespace Gdiplus;
using vs::PictureFormat;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PictureLimits kLimits{std::int64_t{4096} * 4096, 16};

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One frame of an ffmpeg source written as the file's extension says, with
// further output options.
bool MakePicture(const std::string& path, const std::string& source, const std::string& options = "") {
  const std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i '" + source + "' -frames:v 1 " + options + " '" + path + "'";
  return std::system(command.c_str()) == 0;
}

PictureOutcome Decode(const Bytes& bytes, PictureUse use, cairo_surface_t** pixels = nullptr,
                      const PictureLimits& limits = kLimits) {
  vs::MemoryChunks source(bytes);
  return DecodePicture(source, limits, use, pixels);
}

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return most;
}

// Where a GIF's first image descriptor starts: past the header, the global
// colour table and the extensions before it (0 when there is none).
std::size_t FirstFrameAt(const Bytes& gif) {
  std::size_t at = 13 + (gif[10] & 0x80 ? 3 * (std::size_t{2} << (gif[10] & 7)) : 0);
  while (at < gif.size() && gif[at] == 0x21) {
    at += 2;
    while (at < gif.size() && gif[at]) at += 1 + gif[at];
    ++at;
  }
  return at < gif.size() && gif[at] == 0x2C ? at : 0;
}

class PictureDecode : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder_.File(name); }
  vs::TempFolder folder_;
};

// Every format the decoder reads, in the layouts its encoders write, under
// a name of another format: its size from the header alone, its check and
// its pixels agree, and its pixels are the colour it was made of.
TEST_F(PictureDecode, EachFormatIsDecodedFromItsBytesWhateverItsName) {
  const std::string colour = "color=c=0x3366CC:s=48x32";
  struct Case {
    const char* name;
    const char* options;
    PictureFormat format;
    int tolerance = 8;  // of each channel; a palette of 256 colours for all has fewer of this one's hue
  } cases[] = {
      {"p.png", "", PictureFormat::kPng},
      {"j.jpg", "", PictureFormat::kJpeg},
      {"g.gif", "", PictureFormat::kGif, 40},
      {"b.bmp", "", PictureFormat::kBmp},
      {"b8.bmp", "-pix_fmt pal8", PictureFormat::kBmp, 40},
      {"t.tif", "", PictureFormat::kTiff},
      {"tl.tif", "-compression_algo lzw", PictureFormat::kTiff},
      {"tr.tif", "-compression_algo raw -pix_fmt rgba", PictureFormat::kTiff},
      {"ib.ico", "-c:v bmp -pix_fmt bgra", PictureFormat::kIco},
      {"ib24.ico", "-c:v bmp -pix_fmt bgr24", PictureFormat::kIco},
      {"ip.ico", "-c:v png -pix_fmt rgba", PictureFormat::kIco},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(MakePicture(File(c.name), colour, c.options));
    const Bytes bytes = ReadBytes(File(c.name));
    const PictureOutcome size = Decode(bytes, PictureUse::kSize);
    EXPECT_EQ(size.format, c.format);
    EXPECT_EQ(size.fault, PictureFault::kNone);
    EXPECT_EQ(size.width, 48);
    EXPECT_EQ(size.height, 32);
    EXPECT_EQ(Decode(bytes, PictureUse::kCheck).fault, PictureFault::kNone);
    cairo_surface_t* pixels = nullptr;
    ASSERT_EQ(Decode(bytes, PictureUse::kPixels, &pixels).fault, PictureFault::kNone);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(pixels), 48);
    EXPECT_LE(ChannelDifference(PixelAt(pixels, 24, 16), 0xFF3366CC), c.tolerance);
    EXPECT_LE(ChannelDifference(PixelAt(pixels, 47, 31), 0xFF3366CC), c.tolerance);
    cairo_surface_destroy(pixels);
    // Named as no picture at all, the file is read as what it is.
    const std::string renamed = File(std::string(c.name) + ".svg");
    std::filesystem::copy_file(File(c.name), renamed);
    auto image = Image::FromFile(renamed);
    EXPECT_EQ(image->GetLastStatus(), Ok);
    UINT width = 0, height = 0;
    EXPECT_TRUE(Image::ReadFileSize(renamed, &width, &height));
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 32u);
  }
}

// What is none of the six formats never reaches a decoding library, under
// any name: the SVG the system's SVG library aborts on (decoded in a child,
// so that a fault shows as a failed case), the SVG that takes it minutes, a
// TGA and a PNM (the image loader reads both), text.
TEST_F(PictureDecode, EveryOtherFormatIsRefusedBeforeALibrarySeesIt) {
  ASSERT_TRUE(MakePicture(File("x.tga"), "color=c=red:s=48x32"));
  ASSERT_TRUE(MakePicture(File("x.ppm"), "color=c=red:s=48x32"));
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"an SVG the SVG library aborts on", Text(vs::testing::AbortingSvg())},
      {"an SVG of minutes' work", Text(refused_pictures::SlowSvg())},
      {"a TGA", ReadBytes(File("x.tga"))},
      {"a PNM", ReadBytes(File("x.ppm"))},
      {"text", Text("not a picture at all")},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string named_png = File("named.png");
    WriteBytes(named_png, c.bytes);
    const int result = vs::RunInBoundedChild(
        [&] {
          for (PictureUse use : {PictureUse::kSize, PictureUse::kCheck, PictureUse::kPixels})
            if (Decode(c.bytes, use).fault != PictureFault::kNoFormat) return 1;
          UINT width = 0, height = 0;
          if (Image::ReadFileSize(named_png, &width, &height)) return 2;
          if (Image::FromFile(named_png)->GetLastStatus() != UnknownImageFormat) return 3;
          return Image::FromMemory(c.bytes.data(), c.bytes.size())->GetLastStatus() == UnknownImageFormat ? 0 : 4;
        },
        20);
    EXPECT_EQ(result, 0);
  }
}

// GDI+ does not decode an arithmetic-coded JPEG: refused from its header,
// whatever it is wanted for, where libjpeg would decode it.
TEST_F(PictureDecode, AnArithmeticCodedJpegIsRefused) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    const Bytes jpeg = refused_pictures::ArithmeticJpeg(320, 240, progressive);
    for (PictureUse use : {PictureUse::kSize, PictureUse::kCheck, PictureUse::kPixels}) {
      const PictureOutcome outcome = Decode(jpeg, use);
      EXPECT_EQ(outcome.format, PictureFormat::kJpeg);
      EXPECT_EQ(outcome.fault, PictureFault::kUnsupported);
      EXPECT_EQ(outcome.width, 320);
    }
    EXPECT_EQ(Image::FromMemory(jpeg.data(), jpeg.size())->GetLastStatus(), UnknownImageFormat);
  }
}

// A GIF is its first frame, as GDI+ shows it: the decoder is handed the
// file up to that frame's end and no further, whatever follows (thousands
// of frames, or bytes that are no GIF's); a frame larger than the limits
// is refused from its descriptor.
TEST_F(PictureDecode, AGifIsItsFirstFrameOnly) {
  ASSERT_TRUE(MakePicture(File("one.gif"), "color=c=red:s=64x48"));
  const std::string frames = File("frames.gif");
  ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=red:s=64x48:r=25:d=0.04' -f lavfi "
                         "-i 'testsrc2=s=64x48:r=25:d=40' -filter_complex concat=n=2 '" +
                         frames + "'")
                            .c_str()),
            0);
  const Bytes one = ReadBytes(File("one.gif")), animation = ReadBytes(frames);
  ASSERT_GT(animation.size(), 20 * one.size()) << "a thousand frames follow the first";
  // The first frame's end: the one-frame file less its trailer byte.
  Bytes followed_by_junk(one.begin(), one.end() - 1);
  followed_by_junk.insert(followed_by_junk.end(), 100000, 0xA5);

  for (const Bytes* gif : std::initializer_list<const Bytes*>{&animation, &followed_by_junk}) {
    vs::MemoryChunks source(*gif, 256);
    cairo_surface_t* pixels = nullptr;
    ASSERT_EQ(DecodePicture(source, kLimits, PictureUse::kPixels, &pixels).fault, PictureFault::kNone);
    EXPECT_LE(source.Handed(), one.size() + 256 + 1024) << "read past the first frame";
    EXPECT_LE(ChannelDifference(PixelAt(pixels, 32, 24), 0xFFFF0000), 8) << "the first frame's colour";
    cairo_surface_destroy(pixels);
  }
  // The frame's descriptor made to claim 40000 x 40000.
  Bytes huge_frame = one;
  const std::size_t frame = FirstFrameAt(huge_frame);
  ASSERT_NE(frame, 0u);
  for (std::size_t at : {frame + 5, frame + 7}) huge_frame[at] = 0x40, huge_frame[at + 1] = 0x9C;
  const PictureOutcome outcome = Decode(huge_frame, PictureUse::kCheck);
  EXPECT_EQ(outcome.fault, PictureFault::kOverLimits);
  EXPECT_EQ(outcome.width, 64);
}

// A GIF whose first frame covers only part of its logical screen is shown
// as GDI+ shows it: a picture of the screen's size with the frame at its
// place and the rest transparent, whether the file arrives whole or in
// small pieces; cut within the frame's data it is damaged.
TEST_F(PictureDecode, AGifFrameSmallerThanItsScreenIsDrawnAtItsPlace) {
  ASSERT_TRUE(MakePicture(File("frame.gif"), "color=c=red:s=32x32"));
  const Bytes frame = ReadBytes(File("frame.gif"));
  cairo_surface_t* alone = nullptr;
  ASSERT_EQ(Decode(frame, PictureUse::kPixels, &alone).fault, PictureFault::kNone);
  const struct Case {
    const char* what;
    int left, top;
  } cases[] = {{"at the top left", 0, 0}, {"in the middle", 16, 16}, {"at the bottom right", 32, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes gif = flawed_pictures::FrameOnALargerScreen(frame, 64, 64, c.left, c.top);
    const PictureOutcome size = Decode(gif, PictureUse::kSize);
    EXPECT_EQ(size.fault, PictureFault::kNone);
    EXPECT_EQ(size.width, 64);
    EXPECT_EQ(size.height, 64);
    EXPECT_EQ(Decode(gif, PictureUse::kCheck).fault, PictureFault::kNone);
    for (bool in_pieces : {false, true}) {
      SCOPED_TRACE(in_pieces ? "in pieces" : "whole");
      cairo_surface_t* pixels = nullptr;
      vs::MemoryChunks pieces(gif, 100);
      vs::MemoryChunks whole(gif);
      vs::ChunkSource& source = in_pieces ? static_cast<vs::ChunkSource&>(pieces) : whole;
      ASSERT_EQ(DecodePicture(source, kLimits, PictureUse::kPixels, &pixels).fault, PictureFault::kNone);
      ASSERT_EQ(cairo_image_surface_get_width(pixels), 64);
      ASSERT_EQ(cairo_image_surface_get_height(pixels), 64);
      for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) {
          const bool in_frame = x >= c.left && x < c.left + 32 && y >= c.top && y < c.top + 32;
          const std::uint32_t pixel = PixelAt(pixels, x, y);
          if (in_frame)
            ASSERT_EQ(pixel, PixelAt(alone, x - c.left, y - c.top)) << x << ", " << y;
          else
            ASSERT_EQ(pixel, 0u) << x << ", " << y;
        }
      cairo_surface_destroy(pixels);
    }
    const Bytes cut(gif.begin(), gif.end() - 8);
    EXPECT_EQ(Decode(cut, PictureUse::kCheck).fault, PictureFault::kDamaged);
    EXPECT_EQ(Decode(cut, PictureUse::kPixels).fault, PictureFault::kDamaged);
  }
  cairo_surface_destroy(alone);
}

// Flaws the decoding libraries pass over, decoding the picture whole, are
// no damage: stray bytes before a JPEG's end marker (a camera's full-size
// photo as a small one) and an ancillary PNG chunk whose CRC fails. Their
// kin stay damage: stray bytes within a JPEG's data, before a restart
// marker, and a critical PNG chunk's CRC failing.
TEST_F(PictureDecode, FlawsTheLibrariesPassOverAreNoDamage) {
  ASSERT_TRUE(MakePicture(File("camera.jpg"), "testsrc2=s=3264x2448"));
  ASSERT_TRUE(MakePicture(File("small.jpg"), "testsrc2=s=320x240"));
  ASSERT_TRUE(MakePicture(File("p.png"), "testsrc2=s=320x240"));
  const Bytes camera = ReadBytes(File("camera.jpg")), small = ReadBytes(File("small.jpg")), png = ReadBytes(File("p.png"));
  const Bytes restarts = flawed_pictures::RestartJpeg(320, 240);
  const struct Case {
    const char* what;
    Bytes flawed, clean;
    PictureFault fault;
  } cases[] = {
      {"a 3264 x 2448 JPEG with stray bytes before its end", flawed_pictures::StrayBytesBeforeEnd(camera), camera,
       PictureFault::kNone},
      {"a 320 x 240 JPEG with stray bytes before its end", flawed_pictures::StrayBytesBeforeEnd(small), small,
       PictureFault::kNone},
      {"a JPEG with restarts and stray bytes before its end", flawed_pictures::StrayBytesBeforeEnd(restarts),
       restarts, PictureFault::kNone},
      {"a PNG whose text chunk's CRC fails", flawed_pictures::BadTextChunk(png), png, PictureFault::kNone},
      {"a JPEG with stray bytes before a restart", flawed_pictures::StrayBytesBeforeRestart(restarts), restarts,
       PictureFault::kDamaged},
      {"a PNG whose header's CRC fails", flawed_pictures::BadChunkCrc(png, "IHDR"), png, PictureFault::kDamaged},
      {"a PNG whose data's CRC fails", flawed_pictures::BadChunkCrc(png, "IDAT"), png, PictureFault::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.flawed, PictureUse::kCheck).fault, c.fault);
    cairo_surface_t* pixels = nullptr;
    const PictureOutcome outcome = Decode(c.flawed, PictureUse::kPixels, &pixels);
    EXPECT_EQ(outcome.fault, c.fault);
    EXPECT_EQ(Image::FromMemory(c.flawed.data(), c.flawed.size())->GetLastStatus(),
              c.fault == PictureFault::kNone ? Ok : UnknownImageFormat);
    if (c.fault != PictureFault::kNone) continue;
    // The same pixels as the picture without its flaw.
    cairo_surface_t* clean = nullptr;
    ASSERT_EQ(Decode(c.clean, PictureUse::kPixels, &clean).fault, PictureFault::kNone);
    const int width = cairo_image_surface_get_width(clean), height = cairo_image_surface_get_height(clean);
    ASSERT_EQ(cairo_image_surface_get_width(pixels), width);
    ASSERT_EQ(cairo_image_surface_get_height(pixels), height);
    for (int y = 0; y < height; y += height / 16)
      for (int x = 0; x < width; x += width / 16) ASSERT_EQ(PixelAt(pixels, x, y), PixelAt(clean, x, y)) << x << ", " << y;
    ASSERT_EQ(PixelAt(pixels, width - 1, height - 1), PixelAt(clean, width - 1, height - 1));
    cairo_surface_destroy(clean);
    cairo_surface_destroy(pixels);
  }
}

// A TIFF is decoded in the compressions GDI+ reads; a cut one is damaged.
TEST_F(PictureDecode, ATiffIsDecodedInTheCompressionsGdiplusReads) {
  struct Case {
    const char* options;
    PictureFault fault;
  } cases[] = {{"-compression_algo packbits", PictureFault::kNone},
               {"-compression_algo lzw", PictureFault::kNone},
               {"-compression_algo raw", PictureFault::kNone},
               {"-compression_algo deflate", PictureFault::kUnsupported}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_TRUE(MakePicture(File("t.tif"), "testsrc2=s=320x240", c.options));
    const Bytes tiff = ReadBytes(File("t.tif"));
    EXPECT_EQ(Decode(tiff, PictureUse::kPixels).fault, c.fault);
    if (c.fault != PictureFault::kNone) continue;
    // Cut short: its directory, which ffmpeg writes last, missing.
    EXPECT_EQ(Decode(Bytes(tiff.begin(), tiff.end() - 2000), PictureUse::kCheck).fault, PictureFault::kDamaged);
  }
}

// A TIFF's decode costs what its picture's own size allows, not what its
// directory declares: a tile far larger than the picture, more tiles than
// tiles of 16 x 16 would make, or a directory of thousands of entries is
// refused before it is read; a small picture with a tile up to the fixed
// margin, strips of one row, the edges' part tiles and a flipped
// orientation decode to the pixels written.
TEST_F(PictureDecode, ATiffCostsWhatItsPictureAllows) {
  using tiff_pictures::TiffRecipe;
  struct Case {
    const char* what;
    TiffRecipe recipe;
    PictureFault fault;
    bool tiny_tiles = false;  // bilevel tiles under 16 x 16, of TinyTileTiff
  } cases[] = {
      {"10 x 10, a tile of 16 x 16", {.width = 10, .height = 10, .tile_width = 16, .tile_height = 16},
       PictureFault::kNone},
      {"10 x 10, LZW, a tile of 256 x 256 as tiffcp writes",
       {.width = 10, .height = 10, .compression = COMPRESSION_LZW, .tile_width = 256, .tile_height = 256},
       PictureFault::kNone},
      {"100 x 70, PackBits, tiles of 32 x 16 cut at the edges",
       {.width = 100, .height = 70, .compression = COMPRESSION_PACKBITS, .tile_width = 32, .tile_height = 16},
       PictureFault::kNone},
      {"64 x 64, LZW, one row a strip", {.compression = COMPRESSION_LZW, .rows_per_strip = 1}, PictureFault::kNone},
      {"64 x 64, strips of 5 rows", {.rows_per_strip = 5}, PictureFault::kNone},
      {"64 x 64, tiles of 16 x 16", {.tile_width = 16, .tile_height = 16}, PictureFault::kNone},
      {"64 x 64 bilevel CCITT G4", {.compression = COMPRESSION_CCITTFAX4, .bilevel = true}, PictureFault::kNone},
      {"64 x 64 with 100 unknown tags", {.unknown_tags = 100}, PictureFault::kNone},
      {"64 x 64, PackBits, a tile of 16384 x 8192",
       {.compression = COMPRESSION_PACKBITS, .tile_width = 16384, .tile_height = 8192, .bilevel = true},
       PictureFault::kOverLimits},
      {"1 x 1, LZW, a tile of 16384 x 8192",
       {.width = 1, .height = 1, .compression = COMPRESSION_LZW, .tile_width = 16384, .tile_height = 8192,
        .bilevel = true},
       PictureFault::kOverLimits},
      {"16 x 16, a tile of 272 x 256, one row past the margin",
       {.width = 16, .height = 16, .tile_width = 272, .tile_height = 256}, PictureFault::kOverLimits},
      {"16 x 16 in tiles of 8 x 8", {.width = 16, .height = 16, .tile_width = 8, .bilevel = true},
       PictureFault::kOverLimits, true},
      {"512 x 512 in tiles of 2 x 2", {.width = 512, .height = 512, .tile_width = 2, .bilevel = true},
       PictureFault::kOverLimits, true},
      {"64 x 64 with 4000 unknown tags", {.unknown_tags = 4000}, PictureFault::kOverLimits},
      {"64 x 64 with 600 unknown tags", {.unknown_tags = 600}, PictureFault::kOverLimits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes tiff = c.tiny_tiles ? tiff_pictures::TinyTileTiff(c.recipe.width, c.recipe.height, c.recipe.tile_width)
                                    : tiff_pictures::Tiff(c.recipe);
    ASSERT_FALSE(tiff.empty());
    cairo_surface_t* pixels = nullptr;
    const PictureOutcome outcome = Decode(tiff, PictureUse::kPixels, &pixels);
    ASSERT_EQ(outcome.fault, c.fault);
    if (!pixels) continue;
    const TiffRecipe& r = c.recipe;
    ASSERT_EQ(cairo_image_surface_get_width(pixels), static_cast<int>(r.width));
    ASSERT_EQ(cairo_image_surface_get_height(pixels), static_cast<int>(r.height));
    const bool flipped = r.orientation == ORIENTATION_BOTLEFT;
    for (std::uint32_t y = 0; y < r.height; ++y)
      for (std::uint32_t x = 0; x < r.width; ++x) {
        const std::uint32_t stored_y = flipped ? r.height - 1 - y : y;
        const std::uint32_t want = r.bilevel ? 0xFFFFFFFFu : tiff_pictures::ExpectedPixel(x, stored_y);
        ASSERT_EQ(PixelAt(pixels, static_cast<int>(x), static_cast<int>(y)), want) << x << ", " << y;
      }
    cairo_surface_destroy(pixels);
    EXPECT_EQ(Decode(tiff, PictureUse::kCheck).fault, PictureFault::kNone);
  }
}

// An icon is its first entry, bounded as an icon's picture is: an entry
// over 256 x 256 or past the file's end is refused.
TEST_F(PictureDecode, AnIconIsItsFirstEntry) {
  ASSERT_TRUE(MakePicture(File("a.ico"), "color=c=red:s=32x16", "-c:v bmp -pix_fmt bgra"));
  ASSERT_TRUE(MakePicture(File("b.ico"), "color=c=blue:s=48x48", "-c:v png -pix_fmt rgba"));
  const Bytes a = ReadBytes(File("a.ico")), b = ReadBytes(File("b.ico"));
  // Two entries: a's directory record, then b's moved past a's picture.
  auto two = [&](const Bytes& first, const Bytes& second) {
    Bytes icon(first.begin(), first.begin() + 22);
    icon[4] = 2;
    icon.insert(icon.end(), second.begin() + 6, second.begin() + 22);
    const std::uint32_t first_size = first.size() - 22, second_at = 38 + first_size;
    for (int i = 0; i < 4; ++i) {
      icon[18 + i] = static_cast<std::uint8_t>(38 >> (8 * i));
      icon[34 + i] = static_cast<std::uint8_t>(second_at >> (8 * i));
    }
    icon.insert(icon.end(), first.begin() + 22, first.end());
    icon.insert(icon.end(), second.begin() + 22, second.end());
    return icon;
  };
  for (const auto& [icon, width, colour] : {std::tuple{two(a, b), 32, 0xFFFF0000u}, {two(b, a), 48, 0xFF0000FFu}}) {
    cairo_surface_t* pixels = nullptr;
    ASSERT_EQ(Decode(icon, PictureUse::kPixels, &pixels).fault, PictureFault::kNone);
    EXPECT_EQ(cairo_image_surface_get_width(pixels), width);
    EXPECT_LE(ChannelDifference(PixelAt(pixels, 8, 8), colour), 8);
    cairo_surface_destroy(pixels);
  }
  ASSERT_TRUE(MakePicture(File("big.png"), "color=c=red:s=300x300"));
  Bytes big_png_entry = b;
  big_png_entry.resize(22);
  const Bytes big = ReadBytes(File("big.png"));
  big_png_entry.insert(big_png_entry.end(), big.begin(), big.end());
  for (int i = 0; i < 4; ++i) big_png_entry[14 + i] = static_cast<std::uint8_t>(big.size() >> (8 * i));
  EXPECT_EQ(Decode(big_png_entry, PictureUse::kCheck).fault, PictureFault::kOverLimits);
  EXPECT_EQ(Decode(Bytes(a.begin(), a.end() - 100), PictureUse::kCheck).fault, PictureFault::kDamaged);
}

// Hands a file out in two pieces, a small one, then all the rest, and has
// another thread set the stop (and waits till it has) at the moment given:
// as it hands out the rest, or once asked for more after it. Every byte has
// arrived by then: only a stop looked at within the decode's own work ends
// it. A decoder that streams its bytes has them all once it has the rest;
// one that holds a file whole (a TIFF's directory may lie at its end) has
// them once the source is at its end.
class StoppingSource : public vs::ChunkSource {
 public:
  enum When { kWithTheRest, kAtTheEnd };
  StoppingSource(const Bytes& bytes, std::atomic<bool>& stop, When when) : bytes_(bytes), stop_(stop), when_(when) {}
  std::span<const std::uint8_t> Next() override {
    constexpr std::size_t kFirst = 64;
    const int piece = handed_++;
    if (piece == (when_ == kWithTheRest ? 1 : 2)) std::thread([this] { stop_ = true; }).join();
    if (piece == 0) return {bytes_.data(), kFirst};
    if (piece == 1) return {bytes_.data() + kFirst, bytes_.size() - kFirst};
    return {};
  }

 private:
  const Bytes& bytes_;
  std::atomic<bool>& stop_;
  When when_;
  int handed_ = 0;
};

TEST_F(PictureDecode, AStopSetFromAnotherThreadEndsADecodeWithinItsWork) {
  const std::string source = "testsrc2=s=1024x768";
  struct Case {
    const char* name;
    std::string source;
    const char* options;
    StoppingSource::When when;
  } cases[] = {
      {"s.png", source, "", StoppingSource::kWithTheRest},
      {"s.jpg", source, "", StoppingSource::kWithTheRest},
      {"s.gif", source, "", StoppingSource::kWithTheRest},
      {"s.bmp", source, "", StoppingSource::kWithTheRest},
      {"s.ico", "testsrc2=s=256x256", "-c:v bmp -pix_fmt bgra", StoppingSource::kWithTheRest},
      {"s.tif", source, "", StoppingSource::kAtTheEnd},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakePicture(File(c.name), c.source, c.options));
    const Bytes bytes = ReadBytes(File(c.name));
    for (PictureUse use : {PictureUse::kCheck, PictureUse::kPixels}) {
      SCOPED_TRACE(std::string(c.name) + (use == PictureUse::kCheck ? " checked" : " decoded"));
      std::atomic<bool> stop{false};
      PictureLimits limits = kLimits;
      limits.stop = &stop;
      StoppingSource stopping(bytes, stop, c.when);
      cairo_surface_t* pixels = nullptr;
      EXPECT_EQ(DecodePicture(stopping, limits, use, &pixels).fault, PictureFault::kStopped);
      EXPECT_EQ(pixels, nullptr);
      // Unstopped, the same pieces decode.
      std::atomic<bool> never{false};
      limits.stop = &never;
      StoppingSource pieces(bytes, stop, c.when);
      EXPECT_EQ(DecodePicture(pieces, limits, use, &pixels).fault, PictureFault::kNone);
      if (pixels) cairo_surface_destroy(pixels);
    }
  }
}

}  // namespace
