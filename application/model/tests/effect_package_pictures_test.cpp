// The data pictures of a package read by the real package reader: what is
// no picture of the six formats GDI+ reads (an SVG, whatever its name; a
// TGA), what GDI+ does not decode (an arithmetic-coded JPEG), damage, and
// pictures over the package's bound on all its pictures' pixels make it
// damaged, and the reader says which check refused which data file; data
// pictures of every format are installed and drawn as the plug-ins draw
// them. Pictures are made with ffmpeg, zlib, libjpeg and libtiff.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/bounded_child.h"
#include "epn/epn_picture.h"
#include "files/effect_package.h"
#include "files/effect_package_install.h"
#include "gdiplus/tests/refused_pictures.h"
#include "gdiplus/tests/tiff_pictures.h"
#include "testing/aborting_svg.h"
#include "hostile_pictures.h"
#include "package_install_fixture.h"

using namespace package_install_test;
using namespace hostile_pictures;

namespace {

using Data = std::vector<std::pair<std::string, std::string>>;

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class PackagePictures : public PackageInstall {
 protected:
  // One frame of an ffmpeg source in the format the name's extension says,
  // with further output options.
  std::string Picture(const std::string& name, const std::string& source, const std::string& options = "") {
    const fs::path path = root_ / name;
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i '" + source + "' -frames:v 1 " +
                                options + " '" + path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    return Read(path);
  }
  // The package with these data files, written to a file of its own.
  std::string PackageFile(const Data& data) {
    const fs::path package = root_ / "pictures.eft";
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        << BuildPackage({.clipName = "Star.ica", .clip = Clip(), .data = data});
    return package.string();
  }
};

constexpr char kNoFormat[] = "its picture is no BMP, GIF, JPEG, PNG, TIFF or ICO";

// Each package is read in a child: a data picture that reached the
// system's SVG library would end the test program.
TEST_F(PackagePictures, DataPicturesGdiplusDoesNotDecodeMakeThePackageDamagedAndTheReaderSaysWhich) {
  const std::string png = GreyPng(64, 48);
  const std::string ordinary = EpnFile(png);
  const std::string tga = Picture("x.tga", "testsrc2=s=64x48");
  struct Case {
    const char* what;
    Data data;
    std::string refusal;
  } cases[] = {
      {"the SVG the SVG library aborts on",
       {{"band.epn", EpnFile(vs::testing::AbortingSvg())}},
       std::string("data file 1 \"band.epn\": ") + kNoFormat},
      {"an SVG named as a PNG",
       {{"ok.epn", ordinary}, {"band.png", EpnFile(refused_pictures::SlowSvg())}},
       std::string("data file 2 \"band.png\": ") + kNoFormat},
      {"a TGA", {{"band.epn", EpnFile(tga)}}, std::string("data file 1 \"band.epn\": ") + kNoFormat},
      {"an arithmetic-coded JPEG",
       {{"ok.epn", ordinary}, {"arith.epn", EpnFile(Bytes(refused_pictures::ArithmeticJpeg(320, 240)))}},
       "data file 2 \"arith.epn\": its JPEG is arithmetic-coded, which GDI+ does not decode"},
      {"a PNG cut short",
       {{"cut.epn", EpnFile(png.substr(0, png.size() - 20))}},
       "data file 1 \"cut.epn\": its PNG data is damaged"},
      {"a PNG of a row more than the most pixels",
       {{"big.epn", EpnFile(GreyPng(4096, 4097))}},
       "data file 1 \"big.epn\": its PNG of 4096 x 4097 pixels is over one picture's bound of 16777216 pixels"},
      {"a TIFF of 64 x 64 with a tile of 16384 x 8192",
       {{"ok.epn", ordinary}, {"tile.epn", EpnFile(Bytes(tiff_pictures::Tiff({.compression = COMPRESSION_PACKBITS,
                                                                               .tile_width = 16384,
                                                                               .tile_height = 8192,
                                                                               .bilevel = true})))}},
       "data file 2 \"tile.epn\": its TIFF of 64 x 64 pixels declares tiles larger or more than its picture needs"},
      {"a progressive JPEG of a scan a component more than the most",
       {{"scans.epn", EpnFile(Jpeg({.progression = Progression::kBands, .bands = 17}))}},
       "data file 1 \"scans.epn\": its progressive JPEG has more than 16 scans a colour component"},
      {"no .epn file",
       {{"short.epn", "ab"}},
       "data file 1 \"short.epn\": it is shorter than the 4-byte count of an .epn file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string package = PackageFile(c.data);
    const std::vector<std::string> before = Files(root_);
    const int result = vs::RunInBoundedChild(
        [&] {
          CEffectPackageReader reader;
          if (OpenEffectPackage(reader, package) != EFFECT_FILE_DAMAGED) return 1;
          const std::string refusal = PackageRefusal(reader);
          if (refusal == c.refusal) return 0;
          std::fprintf(stderr, "refused for: %s\n", refusal.c_str());
          return 2;
        },
        20);
    EXPECT_EQ(result, 0) << "1: not refused as damaged, 2: another refusal";
    EXPECT_EQ(Files(root_), before) << "nothing written";
  }
}

// A package of a data picture of each format, in each layout its encoders
// write, is read and installed, and every installed picture is drawn by
// the plug-ins' decoder at its size.
TEST_F(PackagePictures, DataPicturesOfEveryFormatAreInstalledAndDrawn) {
  const std::string source = "testsrc2=s=96x72";
  const Data data = {
      {"a.epn", EpnFile(Picture("a.gif", source))},
      {"b.epn", EpnFile(Picture("b.tif", source))},
      {"c.epn", EpnFile(Picture("c.tif", source, "-compression_algo lzw"))},
      {"d.epn", EpnFile(Picture("d.ico", "testsrc2=s=48x48", "-c:v bmp -pix_fmt bgra"))},
      {"e.epn", EpnFile(Picture("e.ico", "testsrc2=s=48x48", "-c:v png -pix_fmt rgba"))},
      {"f.epn", EpnFile(Picture("f.bmp", source))},
      {"g.epn", EpnFile(Picture("g.bmp", source, "-pix_fmt pal8"))},
      {"h.epn", EpnFile(Picture("h.jpg", source))},
      {"i.epn", EpnFile(Picture("i.png", source))},
  };
  CEffectPackageReader reader;
  ASSERT_EQ(OpenEffectPackage(reader, PackageFile(data)), EFFECT_FILE_OK) << PackageRefusal(reader);
  EXPECT_EQ(PackageRefusal(reader), "");
  ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
  for (const auto& [name, epn] : data) {
    SCOPED_TRACE(name);
    const std::string installed = Read(DataFolder() / name);
    ASSERT_EQ(installed, epn);
    const auto image =
        pictures::DecodeScrambledPicture({reinterpret_cast<const std::uint8_t*>(installed.data()), installed.size()});
    ASSERT_NE(image, nullptr);
    const bool icon = name == "d.epn" || name == "e.epn";
    EXPECT_EQ(image->GetWidth(), icon ? 48u : 96u);
    EXPECT_EQ(image->GetHeight(), icon ? 48u : 72u);
  }
}

// The package's data pictures together may have kMaxPackagePicturePixels,
// four times one picture's bound, counted from their headers: a picture at
// its own bound fits beside others, and a picture past the package's
// bound is refused before it is decoded, however small, naming that bound.
TEST_F(PackagePictures, DataPicturesOverThePackagesBoundMakeItDamaged) {
  static_assert(kMaxPackagePicturePixels == 4 * 4096 * 4096);
  const std::string whole = EpnFile(GreyPng(4096, 4096));
  CEffectPackageReader reader;
  EXPECT_EQ(OpenEffectPackage(reader, PackageFile({{"a.epn", whole}, {"b.epn", EpnFile(GreyPng(128, 128))}})),
            EFFECT_FILE_OK)
      << PackageRefusal(reader);
  const Data four = {{"a.epn", whole}, {"b.epn", whole}, {"c.epn", whole}, {"d.epn", whole}};
  EXPECT_EQ(OpenEffectPackage(reader, PackageFile(four)), EFFECT_FILE_OK) << PackageRefusal(reader);
  Data past = four;
  past.push_back({"e.epn", EpnFile(GreyPng(1, 1))});
  EXPECT_EQ(OpenEffectPackage(reader, PackageFile(past)), EFFECT_FILE_DAMAGED);
  EXPECT_EQ(PackageRefusal(reader),
            "data file 5 \"e.epn\": its PNG of 1 x 1 pixels is over the package's bound of 67108864 pixels for its "
            "pictures together (67108864 counted before it)");
}

// The stop the read is given reaches the check of its data pictures (whose
// decoders look at it within their work): a read stopped from another
// thread is refused, and says so.
TEST_F(PackagePictures, AStoppedReadIsRefusedAsStopped) {
  const std::string package = PackageFile({{"a.epn", EpnFile(GreyPng(4096, 4096))}});
  std::atomic<bool> stop{false};
  std::thread([&] { stop = true; }).join();
  CEffectPackageReader reader;
  EXPECT_EQ(OpenEffectPackage(reader, package, &stop), EFFECT_FILE_DAMAGED);
  EXPECT_EQ(PackageRefusal(reader), "data file 1 \"a.epn\": its check was stopped");
  std::atomic<bool> never{false};
  EXPECT_EQ(OpenEffectPackage(reader, package, &never), EFFECT_FILE_OK);
}

}  // namespace
