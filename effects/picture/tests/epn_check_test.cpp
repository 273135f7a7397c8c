// The check the package reader makes of a .epn file: it answers as the
// decoder the plug-ins draw with does, for plain bitmaps from their headers
// and length alone, and for every other picture by decoding it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/bounded_child.h"
#include "base/chunk_source.h"
#include "base/temp_folder.h"
#include "effects/common/tests/picture_fixture.h"
#include "epn/epn_check.h"
#include "epn/epn_file.h"
#include "epn/epn_picture.h"
#include "gdiplus/bitmap_layout.h"
#include "gdiplus/tests/flawed_pictures.h"
#include "gdiplus/tests/refused_pictures.h"
#include "testing/aborting_svg.h"
#include "picture/picture_files.h"

using namespace picture_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the information header and its fields lie in a BMP file.
constexpr std::size_t kInfoAt = 14, kWidthAt = kInfoAt + 4, kHeightAt = kInfoAt + 8, kBitsAt = kInfoAt + 14,
                      kCompressionAt = kInfoAt + 16, kColoursUsedAt = kInfoAt + 32;

std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap with one change to its bytes.
Bytes Changed(Bytes bitmap, const std::function<void(Bytes&)>& change) {
  change(bitmap);
  return bitmap;
}
std::function<void(Bytes&)> Field(std::size_t at, std::uint32_t value) {
  return [at, value](Bytes& b) { Put32(b, at, value); };
}

// The 40-byte information header grown to the 124 bytes of the newest
// layout (its further fields zero), the pixels moved along.
void NewestHeader(Bytes& b) {
  b.insert(b.begin() + kInfoAt + 40, 84, 0);
  Put32(b, kInfoAt, 124);
  Put32(b, 10, Get32(b, 10) + 84);
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
}

}  // namespace

TEST(EpnCheck, PlainBitmapsAreAnsweredFromTheirHeadersAsTheDecoderAnswers) {
  vs::TempFolder folder;
  const char* formats[] = {"bgr24", "bgra", "pal8", "gray", "monob", "rgb555le", "rgb565le"};
  std::vector<Bytes> made;
  for (const char* format : formats) {
    const std::string path = folder.File(std::string(format) + ".bmp");
    // An odd width pads every row.
    ASSERT_TRUE(MakePicture(path, "testsrc=s=37x23", std::string("-pix_fmt ") + format)) << format;
    made.push_back(ReadBytes(path));
  }
  const Bytes& rgb = made[0];
  const Bytes& palette = made[2];
  struct Case {
    const char* what;
    Bytes picture;
    bool from_headers;  // answered without decoding
    bool intact;
  } cases[] = {
      {"24 bits a pixel", rgb, true, true},
      {"32 bits a pixel", made[1], true, true},
      {"a colour table of 256", palette, true, true},
      {"grey levels", made[3], true, true},
      {"1 bit a pixel", made[4], true, true},
      {"16 bits a pixel", made[5], true, true},
      {"colour masks", made[6], false, true},
      {"rows stored top down", Changed(rgb, Field(kHeightAt, static_cast<std::uint32_t>(-23))), true, true},
      {"the newest header layout", Changed(rgb, NewestHeader), true, true},
      {"bytes after the pixels", Changed(rgb, [](Bytes& b) { b.insert(b.end(), 100, 0x11); }), true, true},
      {"a file size that is wrong", Changed(rgb, Field(2, 12345)), true, true},
      {"a colour table shorter than the depth allows",
       Changed(palette,
               [](Bytes& b) {
                 Put32(b, kColoursUsedAt, 16);
                 b.erase(b.begin() + kInfoAt + 40 + 16 * 4, b.begin() + kInfoAt + 40 + 256 * 4);
                 Put32(b, 10, kInfoAt + 40 + 16 * 4);
               }),
       true, true},
      // Damage.
      {"one byte short", Bytes(rgb.begin(), rgb.end() - 1), false, false},
      {"cut in its last row", Bytes(rgb.begin(), rgb.end() - 60), false, false},
      {"cut in its headers", Bytes(rgb.begin(), rgb.begin() + 40), false, false},
      {"claiming a row more", Changed(rgb, Field(kHeightAt, 24)), false, false},
      {"claiming rows top down it lacks", Changed(rgb, Field(kHeightAt, static_cast<std::uint32_t>(-24))), false, false},
      {"claiming a wider picture", Changed(rgb, Field(kWidthAt, 38)), false, false},
      {"7 bits a pixel", Changed(rgb, [](Bytes& b) { b[kBitsAt] = 7; }), false, false},
      {"an unknown compression", Changed(rgb, Field(kCompressionAt, 9)), false, false},
      {"no width", Changed(rgb, Field(kWidthAt, 0)), false, false},
      {"pixels said to start past the end", Changed(rgb, Field(10, 5000)), false, false},
      {"a colour table larger than the depth allows", Changed(palette, Field(kColoursUsedAt, 300)), false, false},
      {"an unknown header size", Changed(rgb, Field(kInfoAt, 41)), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Gdiplus::PlainBitmapWhole(c.picture, c.picture.size()), c.from_headers);
    for (std::int32_t scrambled : {260, 0}) {
      const Bytes epn = pictures::ScrambleEpn(c.picture, scrambled);
      EXPECT_EQ(pictures::DecodeScrambledPicture(epn) != nullptr, c.intact) << "decoded";
      EXPECT_EQ(pictures::EpnPictureIntact(epn), c.intact) << "checked";
    }
  }
}

// The check reads a file as it comes, in pieces of any size, and answers
// as the decoder the plug-ins draw with answers for the whole file: for
// pictures of every format the loader reads, whole, cut and with bytes
// overwritten in their middle.
TEST(EpnCheck, AFileInPiecesOfAnySizeIsAnsweredAsTheDecoderAnswersTheWholeFile) {
  vs::TempFolder folder;
  const std::vector<std::string> names = {"p.png", "s.jpg", "r.gif", "q.bmp", "t.tif"};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder.File(name));
  ASSERT_TRUE(MakePictures(paths, "testsrc2=s=96x72"));
  int intact = 0, damaged = 0;
  for (const std::string& path : paths) {
    const Bytes picture = ReadBytes(path);
    ASSERT_GT(picture.size(), 400u) << path;
    Bytes overwritten(picture);
    for (std::size_t i = picture.size() / 2; i < picture.size() / 2 + 16; ++i) overwritten[i] ^= 0x5A;
    Bytes cut(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(picture.size() * 2 / 3));
    for (const Bytes* variant : std::initializer_list<const Bytes*>{&picture, &overwritten, &cut}) {
      const Bytes epn = pictures::ScrambleEpn(*variant);
      const bool decodes = pictures::DecodeScrambledPicture(epn) != nullptr;
      (decodes ? intact : damaged) += 1;
      for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{4096}, epn.size()}) {
        vs::MemoryChunks pieces(epn, piece);
        EXPECT_EQ(pictures::EpnPictureIntact(pieces, epn.size()), decodes) << path
                                                                           << (variant == &picture ? ""
                                                                               : variant == &cut   ? " cut"
                                                                                                   : " overwritten")
                                                                           << " in pieces of " << piece;
      }
    }
  }
  EXPECT_GE(intact, static_cast<int>(names.size())) << "every whole picture decodes";
  EXPECT_GE(damaged, 4) << "damage the decoders see";
}

namespace {

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Cut(const Bytes& bytes) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 2 / 3));
}
Bytes Overwritten(Bytes bytes) {
  for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x5A;
  return bytes;
}

}  // namespace

// The package's check and the plug-ins' drawing decode with the one decoder:
// the check passes a picture exactly when the plug-ins draw it, from a .epn
// file or as a plain picture under a name of another format (the picture
// painter's own pictures). Each case runs in a child: the SVG that the
// system's SVG library aborts on would end the test program if it reached it.
TEST(EpnCheck, TheCheckPassesExactlyThePicturesThePluginsDraw) {
  vs::TempFolder folder;
  const char* formats[] = {"p.png", "j.jpg", "g.gif", "b.bmp", "t.tif"};
  std::vector<Bytes> made;
  for (const char* name : formats) {
    ASSERT_TRUE(MakePicture(folder.File(name), "testsrc2=s=96x72")) << name;
    made.push_back(ReadBytes(folder.File(name)));
  }
  ASSERT_TRUE(MakePicture(folder.File("i.ico"), "testsrc2=s=48x48", "-c:v bmp -pix_fmt bgra"));
  ASSERT_TRUE(MakePicture(folder.File("ip.ico"), "testsrc2=s=48x48", "-c:v png -pix_fmt rgba"));
  ASSERT_TRUE(MakePicture(folder.File("x.tga"), "testsrc2=s=96x72"));
  ASSERT_TRUE(MakePicture(folder.File("d.tif"), "testsrc2=s=96x72", "-compression_algo deflate"));
  struct Case {
    std::string what;
    Bytes picture;
    std::optional<bool> drawn;  // none: whichever, as long as all agree
  };
  std::vector<Case> cases = {
      {"an icon of a bitmap", ReadBytes(folder.File("i.ico")), true},
      {"an icon of a PNG", ReadBytes(folder.File("ip.ico")), true},
      {"an SVG the SVG library aborts on", Text(vs::testing::AbortingSvg()), false},
      {"an SVG of minutes' work", Text(refused_pictures::SlowSvg()), false},
      {"a TGA", ReadBytes(folder.File("x.tga")), false},
      {"an arithmetic-coded JPEG", refused_pictures::ArithmeticJpeg(96, 72), false},
      {"a progressive arithmetic-coded JPEG", refused_pictures::ArithmeticJpeg(96, 72, true), false},
      {"a TIFF in a compression GDI+ does not read", ReadBytes(folder.File("d.tif")), false},
      {"a PNG claiming 16000 x 16000", ClaimPictureSize(made[0], 16000, 16000), false},
      {"a GIF claiming 16000 x 16000", ClaimPictureSize(made[2], 16000, 16000), false},
      {"a BMP claiming 5000 x 5000", ClaimPictureSize(made[3], 5000, 5000), false},
      {"a GIF whose frame covers part of its screen",
       flawed_pictures::FrameOnALargerScreen(made[2], 128, 128, 16, 24), true},
      {"a JPEG with stray bytes before its end", flawed_pictures::StrayBytesBeforeEnd(made[1]), true},
      {"a JPEG with stray bytes before a restart",
       flawed_pictures::StrayBytesBeforeRestart(flawed_pictures::RestartJpeg(96, 72)), false},
      {"a PNG whose text chunk's CRC fails", flawed_pictures::BadTextChunk(made[0]), true},
      {"a PNG whose data's CRC fails", flawed_pictures::BadChunkCrc(made[0], "IDAT"), false},
  };
  for (std::size_t i = 0; i < made.size(); ++i) {
    cases.push_back({std::string(formats[i]), made[i], true});
    cases.push_back({std::string(formats[i]) + " cut", Cut(made[i]), false});
    cases.push_back({std::string(formats[i]) + " overwritten in its middle", Overwritten(made[i]), std::nullopt});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.picture.empty());
    const Bytes epn = pictures::ScrambleEpn(c.picture);
    // Named as a picture of another format than it is, or of none.
    const std::string plain = folder.File(c.picture.size() > 2 && c.picture[0] == 0x89 ? "plain.jpg" : "plain.png");
    ASSERT_TRUE(WriteBytes(plain, c.picture));
    const int answers = vs::RunInBoundedChild(
        [&] {
          return (pictures::EpnPictureIntact(epn) ? 1 : 0) | (pictures::DecodeScrambledPicture(epn) ? 2 : 0) |
                 (pictures::LoadPlainPicture(plain) ? 4 : 0);
        },
        20);
    ASSERT_TRUE(answers == 0 || answers == 7) << "checked, drawn, drawn plain: " << answers;
    if (c.drawn) {
      EXPECT_EQ(answers == 7, *c.drawn);
    }
  }
}
