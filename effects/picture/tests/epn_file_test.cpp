// The .epn reader: the format's own example, the counts it accepts and
// refuses, and pictures made with ffmpeg read back through it, including
// every .epn file the effect data generator writes.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

#include "base/bounded_child.h"
#include "base/temp_folder.h"
#include "effects/common/tests/picture_fixture.h"
#include "epn/epn_file.h"
#include "picture/picture_files.h"

using namespace picture_test;
using pictures::EpnStatus;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Count(std::int32_t n) {
  const auto stored = ~static_cast<std::uint32_t>(n);
  return {static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8),
          static_cast<std::uint8_t>(stored >> 16), static_cast<std::uint8_t>(stored >> 24)};
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(EpnFile, TheFormatsOwnExample) {
  const Bytes abc{'a', 'b', 'c'};
  const Bytes file{0xFC, 0xFF, 0xFF, 0xFF, 0x9E, 0x9C, 0x9E};
  EXPECT_EQ(pictures::ScrambleEpn(abc), file);
  Bytes picture;
  ASSERT_EQ(pictures::DescrambleEpn(file, &picture), EpnStatus::Ok);
  EXPECT_EQ(picture, abc);
}

// The regression corpus: small files at every edge of the count, each read
// without touching a byte outside it (the sanitizer builds run this too).
TEST(EpnFile, CountsAcceptedAndRefused) {
  const Bytes body(300, 0x5A);
  struct {
    const char* name;
    Bytes file;
    EpnStatus status;
    std::size_t picture_size;
  } cases[] = {
      {"empty", {}, EpnStatus::NoLength, 0},
      {"one byte", {0xFC}, EpnStatus::NoLength, 0},
      {"three bytes", {0xFC, 0xFF, 0xFF}, EpnStatus::NoLength, 0},
      {"count only, n = 0", Count(0), EpnStatus::Ok, 0},
      {"n = 0: all plain", Join(Count(0), Bytes(10, 1)), EpnStatus::Ok, 10},
      {"n < 0: all plain", Join(Count(-1), Bytes(10, 1)), EpnStatus::Ok, 10},
      {"n = INT_MIN", Join(Count(INT_MIN), Bytes(3, 1)), EpnStatus::Ok, 3},
      {"n = 1", Join(Count(1), Bytes(1, 1)), EpnStatus::Ok, 1},
      {"n = 260, all there", Join(Count(260), Bytes(body.begin(), body.begin() + 260)), EpnStatus::Ok, 260},
      {"n = 260 and more", Join(Count(260), body), EpnStatus::Ok, 300},
      {"n = 261", Join(Count(261), body), EpnStatus::CountTooLarge, 0},
      {"n = INT_MAX", Join(Count(INT_MAX), body), EpnStatus::CountTooLarge, 0},
      {"cut inside the scrambled part", Join(Count(260), Bytes(259, 1)), EpnStatus::Truncated, 0},
      {"n = 5, nothing after the count", Count(5), EpnStatus::Truncated, 0},
      {"n = 2, one byte", Join(Count(2), Bytes(1, 7)), EpnStatus::Truncated, 0},
  };
  for (const auto& k : cases) {
    Bytes picture{1, 2, 3};
    // An exact-size heap copy, so a read past the end is caught.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[k.file.size() + 1]);
    std::copy(k.file.begin(), k.file.end(), exact.get());
    EXPECT_EQ(pictures::DescrambleEpn({exact.get(), k.file.size()}, &picture), k.status) << k.name;
    EXPECT_EQ(picture.size(), k.picture_size) << k.name;
    EXPECT_EQ(pictures::DecodeScrambledPicture({exact.get(), k.file.size()}), nullptr) << k.name;
  }
}

TEST(EpnFile, ScramblingRoundTripsAndRepeatsEvery256Bytes) {
  std::mt19937 random(20);
  for (std::size_t size : {0u, 1u, 5u, 255u, 256u, 257u, 260u, 261u, 1000u})
    for (std::int32_t n : {-7, 0, 1, 100, 256, 260, 400}) {
      Bytes picture(size);
      for (auto& b : picture) b = static_cast<std::uint8_t>(random());
      const Bytes file = pictures::ScrambleEpn(picture, n);
      ASSERT_EQ(file.size(), size + 4);
      Bytes back;
      ASSERT_EQ(pictures::DescrambleEpn(file, &back), EpnStatus::Ok) << size << " " << n;
      EXPECT_EQ(back, picture) << size << " " << n;
      const std::size_t scrambled = n <= 0 ? 0 : std::min<std::size_t>({std::size_t(n), size, 260});
      for (std::size_t i = scrambled; i < size; ++i) ASSERT_EQ(file[4 + i], picture[i]);
    }
  // The index counts modulo 256: byte 256 is scrambled like byte 0.
  const Bytes same(260, 'x');
  const Bytes file = pictures::ScrambleEpn(same);
  EXPECT_EQ(file[4 + 256], file[4 + 0]);
  EXPECT_EQ(file[4 + 259], file[4 + 3]);
  EXPECT_NE(file[4 + 1], file[4 + 0]);
}

class EpnPictures : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder_.File(name); }
  vs::TempFolder folder_;
};

TEST_F(EpnPictures, ScrambledPicturesDecodeLikeThePlainFile) {
  ASSERT_TRUE(MakePictures({File("p.png"), File("q.bmp"), File("r.gif"), File("s.jpg")}, "testsrc2=s=96x72"));
  struct {
    const char* name;
    std::int32_t n;
  } cases[] = {{"p.png", 260}, {"p.png", 0}, {"p.png", 1}, {"q.bmp", 260}, {"r.gif", 100}, {"s.jpg", 260}};
  for (const auto& k : cases) {
    const std::string plain = File(k.name), epn = File(std::string(k.name) + std::to_string(k.n) + ".epn");
    ASSERT_TRUE(MakeEpn(epn, plain, k.n)) << k.name;
    auto expected = pictures::LoadPlainPicture(plain);
    auto decoded = pictures::LoadScrambledPicture(epn);
    ASSERT_TRUE(expected && decoded) << k.name;
    EXPECT_EQ(decoded->GetWidth(), expected->GetWidth()) << k.name;
    EXPECT_EQ(PixelsOf(*decoded), PixelsOf(*expected)) << k.name;
  }
}

// A few hundred bytes whose header claims a picture of gigabytes: refused
// from the header (OutOfMemory), before any pixel is decoded, plain or
// scrambled; the same files at their real size still decode. Each case
// runs in a child with little memory to spare, where a decode of the
// claimed size could not even start.
TEST_F(EpnPictures, PicturesClaimingAHugeSizeAreRefusedFromTheirHeader) {
  ASSERT_TRUE(MakePictures({File("p.png"), File("q.bmp"), File("r.gif"), File("s.jpg")}, "testsrc2=s=32x24"));
  struct Case {
    const char* name;
    std::uint32_t width, height;
  } cases[] = {{"p.png", 16000, 16000}, {"p.png", 65000, 65000}, {"p.png", 200000, 2}, {"s.jpg", 16000, 16000},
               {"s.jpg", 65000, 65000}, {"q.bmp", 16000, 16000}, {"r.gif", 16000, 16000}, {"s.jpg", 32, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " claiming " + std::to_string(c.width) + " x " + std::to_string(c.height));
    const Bytes picture = ClaimPictureSize(ReadBytes(File(c.name)), c.width, c.height);
    ASSERT_FALSE(picture.empty());
    const bool real = c.width == 32;
    const std::string epn = File("claim.epn"), plain = File(std::string("claim-") + c.name);
    ASSERT_TRUE(WriteBytes(epn, pictures::ScrambleEpn(picture, 260)));
    ASSERT_TRUE(WriteBytes(plain, picture));
    const int result = vs::RunInBoundedChild(
        [&] {
          const Gdiplus::Status expected = real ? Gdiplus::Ok : Gdiplus::OutOfMemory;
          const Gdiplus::Status from_memory = Gdiplus::Image::FromMemory(picture.data(), picture.size())->GetLastStatus();
          const Gdiplus::Status from_file = Gdiplus::Image::FromFile(plain)->GetLastStatus();
          if (from_memory != expected) return 10 + static_cast<int>(from_memory);
          if (from_file != expected) return 40 + static_cast<int>(from_file);
          return (pictures::LoadScrambledPicture(epn) != nullptr) == real ? 0 : 1;
        },
        20, 256u << 20);
    EXPECT_EQ(result, 0) << (result == vs::kChildTimedOut ? "still decoding" : "");
  }
}

// The fuzz target's corpus (the size bombs among its seeds) replayed in every
// build: each input is decoded or refused within seconds and a little
// memory, and no image exceeds the pixel limit.
TEST(EpnFuzzCorpus, EveryInputDecodesOrIsRefusedPromptly) {
  const std::string folder = std::string(VISTREL_SOURCE_DIR) + "/effects/picture/fuzz/corpus/";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    const Bytes file = ReadBytes(entry.path().string());
    const int result = vs::RunInBoundedChild(
        [&] {
          auto image = pictures::DecodeScrambledPicture(file);
          return image && std::int64_t{image->GetWidth()} * image->GetHeight() > Gdiplus::kMaxImagePixels ? 1 : 0;
        },
        20, 256u << 20);
    EXPECT_EQ(result, 0);
    ++inputs;
  }
  EXPECT_GE(inputs, 3);
}

TEST_F(EpnPictures, DamagedFilesGiveNoPicture) {
  ASSERT_TRUE(MakePicture(File("p.png"), "testsrc2=s=96x72"));
  const Bytes png = ReadBytes(File("p.png"));
  const Bytes epn = pictures::ScrambleEpn(png);
  struct {
    const char* name;
    Bytes file;
  } cases[] = {
      // A plain picture under the .epn name: its signature reads as n <= 0,
      // so decoding starts at its fifth byte and fails.
      {"plain.epn", png},
      {"cut.epn", Bytes(epn.begin(), epn.begin() + 100)},
      {"half.epn", Bytes(epn.begin(), epn.begin() + static_cast<std::ptrdiff_t>(epn.size() / 2))},
      {"noise.epn", pictures::ScrambleEpn(Bytes(500, 0xA7))},
      {"short.epn", Bytes{0x01, 0x02}},
      {"empty.epn", Bytes{}},
      {"wrong-count.epn", Join(Count(261), Bytes(png.begin(), png.end()))},
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(WriteBytes(File(k.name), k.file));
    EXPECT_EQ(pictures::LoadScrambledPicture(File(k.name)), nullptr) << k.name;
  }
  EXPECT_EQ(pictures::LoadScrambledPicture(File("missing.epn")), nullptr);
  std::filesystem::create_directory(File("folder.epn"));
  EXPECT_EQ(pictures::LoadScrambledPicture(File("folder.epn")), nullptr);
  EXPECT_EQ(pictures::LoadPlainPicture(File("missing.png")), nullptr);
  EXPECT_EQ(pictures::LoadPlainPicture(File("noise.epn")), nullptr);
}

// Damage that the pictures' own streams report, which the image loader
// alone lets through or shows as grey and noise: a critical chunk whose CRC
// fails, a missing end chunk, corrupt or missing JPEG data. The same
// pictures intact decode, and so does a PNG whose ancillary chunk's CRC
// fails: the decoder drops that chunk, as the loader and GDI+ do.
TEST_F(EpnPictures, DamageAPicturesStreamReportsGivesNoPicture) {
  ASSERT_TRUE(MakePictures({File("p.png"), File("s.jpg")}, "testsrc2=s=96x72"));
  const Bytes png = ReadBytes(File("p.png")), jpeg = ReadBytes(File("s.jpg"));
  auto chunk = [&png](const char* type) {
    const std::string text(png.begin(), png.end());
    const std::size_t at = text.find(type);
    return at == std::string::npos ? std::size_t{0} : at + 4;
  };
  // The chunk after the header, before the pixels: not needed to draw them.
  const std::size_t ancillary = chunk("IHDR") + 13 + 4 + 4 + 4;
  ASSERT_LT(ancillary, chunk("IDAT") - 8) << "ffmpeg's PNG has a chunk between its header and its pixels";
  auto overwritten = [](Bytes bytes, std::size_t at) {
    for (std::size_t i = at; i < at + 4 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
    return bytes;
  };
  auto noise = [](Bytes bytes, std::size_t at, std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t i = at; i < at + count && i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(random());
    return bytes;
  };
  auto marker = [](Bytes bytes, std::size_t at) {
    bytes[at] = 0xFF, bytes[at + 1] = 0xD3;
    return bytes;
  };
  auto cut = [](const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)); };
  struct {
    const char* name;
    Bytes picture;
  } cases[] = {
      {"png: the compressed pixels overwritten", overwritten(png, (chunk("IDAT") + png.size()) / 2)},
      {"png: the header overwritten", overwritten(png, chunk("IHDR"))},
      {"png: no end chunk", cut(png, png.size() - 12)},
      {"png: cut in the pixels", cut(png, png.size() * 2 / 3)},
      // A JPEG carries no checksum: only damage that leaves codes the
      // decoder cannot place shows, as noise and stray markers may. (Noise
      // that leaves the scan's codes ending before its end marker looks
      // like the stray bytes cameras leave there, which libjpeg and GDI+
      // pass over: these two seeds' noise does not.)
      {"jpeg: noise written over the middle of its scan, a code it cannot place",
       noise(jpeg, jpeg.size() / 2, 64, 7)},
      {"jpeg: noise written over the middle of its scan, its data ending early",
       noise(jpeg, jpeg.size() / 2, 64, 1)},
      {"jpeg: a marker written into its scan", marker(jpeg, jpeg.size() / 2)},
      {"jpeg: cut in the scan", cut(jpeg, jpeg.size() * 2 / 3)},
      {"jpeg: no end marker", cut(jpeg, jpeg.size() - 2)},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(pictures::DecodeScrambledPicture(pictures::ScrambleEpn(k.picture)), nullptr) << k.name;
    EXPECT_NE(Gdiplus::Image::FromMemory(k.picture.data(), k.picture.size())->GetLastStatus(), Gdiplus::Ok) << k.name;
  }
  const Bytes ancillary_overwritten = overwritten(png, ancillary);
  for (const Bytes* intact : {&png, &jpeg, &ancillary_overwritten})
    EXPECT_NE(pictures::DecodeScrambledPicture(pictures::ScrambleEpn(*intact)), nullptr);
}

TEST_F(EpnPictures, PathsAsTheDataFilesWriteThem) {
  ASSERT_TRUE(MakeSolidEpn(File("Effect_Data/Frame/frame00.epn"), "red", 8, 8));
  // Backslashes, a drive letter and another letter case still find it.
  const std::string written = "C:" + File("effect_data/frame/FRAME00.epn");
  std::u16string path(written.begin(), written.end());
  for (auto& unit : path)
    if (unit == u'/') unit = u'\\';
  auto picture = pictures::LoadScrambledPicture(pictures::PictureFilePath(path));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 8u);
}

// Every .epn file of the program's effect data holds the picture the
// generator drew (its plain output, written beside it for this check).
TEST_F(EpnPictures, GeneratedEffectDataDecodesToTheGeneratorsPictures) {
  const std::string plain = VISTREL_PLAIN_EFFECT_DATA;
  const std::filesystem::path data = std::string(VISTREL_PROGRAM_DIR) + "/effect_data";
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (entry.path().extension() != ".epn") continue;
    const std::string relative = std::filesystem::relative(entry.path(), VISTREL_PROGRAM_DIR).string();
    auto decoded = pictures::LoadScrambledPicture(entry.path().string());
    ASSERT_NE(decoded, nullptr) << relative;
    const Bytes drawn = ReadBytes(plain + "/" + relative);
    auto expected = Gdiplus::Image::FromMemory(drawn.data(), drawn.size());
    ASSERT_EQ(expected->GetLastStatus(), Gdiplus::Ok) << relative;
    EXPECT_EQ(PixelsOf(*decoded), PixelsOf(*expected)) << relative;
    ++count;
  }
  EXPECT_GT(count, 20);
}

}  // namespace
