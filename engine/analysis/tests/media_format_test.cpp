// Container detection from first bytes, over files made by FFmpeg and
// hand-made heads for the brands and edge cases FFmpeg does not write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "analysis/media_format.h"
#include "dshow/tests/test_media.h"

using namespace vs::testing;
using namespace vidrune;

namespace {

// Fixture that gives each test its own temporary folder and passes file names to DetectFileFormat
// as UTF-16. Google Test builds a new fixture object for each test, so files made by one test are
// not seen by another.
class MediaFormatTest : public ::testing::Test {
 protected:
  std::int32_t Detect(const std::string& file) { return DetectFileFormat(U16(file).c_str()); }
  // A head: the given bytes, padded with zeros to size.
  std::string Head(const std::string& name, std::vector<unsigned char> bytes, size_t size) {
    // The max keeps resize from cutting the head: a size smaller than the given bytes leaves them
    // whole.
    bytes.resize(std::max(size, bytes.size()), 0);
    std::string file = dir_.File(name);
    WriteBytes(file, bytes);
    return file;
  }
  static std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  // Builds 12 bytes: a big-endian box length of 0x18 (24), the type, and the brand at offsets 8 to
  // 11. The rest of the declared 24 bytes comes from the padding in Head.
  static std::vector<unsigned char> FileTypeBox(const std::string& brand) {
    std::vector<unsigned char> b = {0, 0, 0, 0x18, 'f', 't', 'y', 'p'};
    for (char c : brand) b.push_back(static_cast<unsigned char>(c));
    return b;
  }
  TempFolder dir_;
};

struct GeneratedCase {
  const char* file;
  const char* arguments;
  std::int32_t expected;
};

// Each file is encoded from the same test picture and tone, with -vn or -an dropping one of them.
// The file extension picks the container, except for clip.mpg, where -f vob names it. The two MP3
// cases differ in their start: without an ID3v2 tag, plain.mp3 is expected to stay unknown.
TEST_F(MediaFormatTest, GeneratedContainers) {
  const std::string v = TestVideo(0.4, 176, 144, 10);
  const std::string a = TestTone(0.4);
  const GeneratedCase cases[] = {
      {"clip.avi", "-c:v mpeg4", kFormatRiff},
      {"clip.wmv", "-c:v wmv2 -c:a wmav2 -shortest", kFormatAsf},
      {"clip.mp4", "-c:v libx264 -pix_fmt yuv420p", kFormatMp4},
      {"clip.mov", "-c:v libx264 -pix_fmt yuv420p", kFormatQt},
      {"clip.3gp", "-c:v h263 -an", kFormat3gp},
      {"clip.mkv", "-c:v libx264 -pix_fmt yuv420p", kFormatMatroska},
      {"clip.ogg", "-vn -c:a libvorbis", kFormatOgg},
      {"clip.flv", "-c:v flv -c:a mp3 -ar 44100 -shortest", kFormatFlv},
      {"clip.mpg", "-c:v mpeg2video -c:a mp2 -f vob -shortest", kFormatMpeg},
      {"clip.ts", "-c:v mpeg2video -c:a mp2 -shortest", kFormatUnknown},  // transport streams have no signature here
      {"clip.rm", "-c:v rv10 -c:a ac3 -shortest", kFormatRealMedia},
      {"tagged.mp3", "-vn -c:a libmp3lame", kFormatMp3Id3},
      {"plain.mp3", "-vn -c:a libmp3lame -id3v2_version 0 -write_xing 0", kFormatUnknown},
      {"tone.wav", "-vn -c:a pcm_s16le", kFormatRiff},
      {"still.jpg", "-frames:v 1 -an", kFormatUnknown},
      {"still.png", "-frames:v 1 -an", kFormatUnknown},
      {"still.bmp", "-frames:v 1 -an", kFormatUnknown},
  };
  for (const GeneratedCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = dir_.File(c.file);
    // A failed encode has to end the test, because a file that does not exist also gives
    // kFormatUnknown and the cases expecting that value would still pass.
    ASSERT_TRUE(MakeMedia(file, v + a + c.arguments)) << c.arguments;
    EXPECT_EQ(c.expected, Detect(file));
  }
}

TEST_F(MediaFormatTest, HandMadeHeads) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    size_t size;
    std::int32_t expected;
  };
  // The form type at offset 8 is what separates this head from the AVI and WAV files, which also
  // start with RIFF but are expected as kFormatRiff.
  std::vector<unsigned char> riff_cdxa = {'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'C', 'D', 'X', 'A'};
  // The size column matters as well as the bytes. The 300-byte cases are long enough for the atom
  // scan, which must find nothing in them, and the 16-byte isom file ends before the 24 bytes its
  // box declares.
  const Case cases[] = {
      {"cdxa", riff_cdxa, 64, kFormatVideoCd},
      {"k3g", FileTypeBox("k3g1"), 64, kFormatK3g},
      {"mqt", FileTypeBox("mqt "), 64, kFormatMqt},
      {"qt-any", FileTypeBox("qtxy"), 64, kFormatQt},
      {"3gp5", FileTypeBox("3gp5"), 64, kFormat3gp},
      {"isom", FileTypeBox("isom"), 64, kFormatMp4},
      {"ftyp-short-file", FileTypeBox("isom"), 16, kFormatMp4},
      {"flx", Bytes("FLX"), 300, kFormatUnknown},
      {"flv-any-4th", Bytes("FLV\x7f"), 20, kFormatFlv},
      {"mpeg-seq", {0, 0, 1, 0xB3}, 32, kFormatMpeg},
      {"mpeg-other", {0, 0, 1, 0xB5}, 300, kFormatUnknown},
      {"ebml", {0x1A, 0x45, 0xDF, 0xA3}, 32, kFormatMatroska},
      {"no-signature-100", Bytes("hello"), 100, kFormatUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Detect(Head(c.name, c.bytes, c.size)));
  }
}

TEST_F(MediaFormatTest, AtomScanNeeds256BytesAndAnAtom) {
  // An MP4 whose file-type box is 256 bytes or longer is found by its atoms.
  std::vector<unsigned char> big_ftyp = {0, 0, 1, 0, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm'};
  // The brand ends at byte 12, and the zeros up to 200 put the atom at offsets 200 to 203. The
  // expected kFormatQuickTime shows that the atom decides here, not the isom brand, which would
  // give kFormatMp4.
  big_ftyp.resize(200, 0);
  for (char c : std::string("free")) big_ftyp.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(kFormatQuickTime, Detect(Head("big-ftyp", big_ftyp, 400)));
  // The same atom in a file of 255 bytes is not looked at.
  EXPECT_EQ(kFormatUnknown, Detect(Head("short-atom", Bytes("xxxxmdat"), 255)));
  // The atom fills bytes 252 to 255, the last four of the shortest file that is scanned, so a scan
  // that stops one position early fails here.
  EXPECT_EQ(kFormatQuickTime, Detect(Head("atom-at-252", [] {
                                std::vector<unsigned char> b(252, 'x');
                                for (char c : std::string("wide")) b.push_back(static_cast<unsigned char>(c));
                                return b;
                              }(), 256)));
}

TEST_F(MediaFormatTest, BrokenFilesGiveZero) {
  EXPECT_EQ(kFormatUnknown, Detect(Head("empty", {}, 0)));
  EXPECT_EQ(kFormatUnknown, Detect(Head("one-byte", {'R'}, 1)));
  EXPECT_EQ(kFormatUnknown, Detect(dir_.File("missing.avi")));
  EXPECT_EQ(kFormatUnknown, DetectFileFormat(nullptr));
  EXPECT_EQ(kFormatUnknown, Detect(dir_.Path())) << "a folder";
  // Opening a pipe for reading normally blocks until a writer appears, so a plain open in the
  // detector would hang this test. The assertion makes sure the pipe exists; otherwise the next
  // check would only repeat the missing-file case.
  ASSERT_EQ(0, mkfifo(dir_.File("pipe.avi").c_str(), 0600));
  EXPECT_EQ(kFormatUnknown, Detect(dir_.File("pipe.avi"))) << "a pipe, without waiting for a writer";
  // A file cut inside its first 16 bytes.
  std::string mp4 = dir_.File("whole.mp4");
  ASSERT_TRUE(MakeMedia(mp4, TestVideo(0.2) + "-c:v libx264 -pix_fmt yuv420p"));
  std::string cut = dir_.File("cut.mp4");
  // Ten bytes hold the box length, the type and just two of the four brand bytes.
  CopyPrefix(mp4, cut, 10);
  EXPECT_EQ(kFormatUnknown, Detect(cut));
  // Random bytes (fixed seed, checked to hold no signature).
  std::mt19937 random(1234);
  std::vector<unsigned char> noise(4096);
  // The cast keeps the low 8 bits of each number. The standard fixes the mt19937 sequence for a
  // given seed, so the same bytes come out on every platform.
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  EXPECT_EQ(kFormatUnknown, Detect(Head("noise", noise, noise.size())));
}

}  // namespace
