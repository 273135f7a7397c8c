// The media information client against the real engine: usable, unusable
// and unseekable files and stills, their thumbnails and picture files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/atomic_file.h"
#include "client_test_support.h"
#include "engine_client/media_info.h"
#include "engine_media.h"

using namespace client_test;
namespace fs = std::filesystem;

namespace {

// Tests CMediaInfo on a handful of small media files that are made once and shared by all the
// tests. Suite setup fills two folders: one holds the generated media, the other a file of garbage
// and a named pipe. Each test names a file, Media() turns the name into a path, and a CMediaInfo
// made on that path is asked for stream kinds, lengths, thumbnails or picture files. The tests
// only read the shared files; the one picture they write has a name of its own.
class MediaInfo : public EngineTestSuite {
 protected:
  static void SetUpTestSuite() {
    SetUpEngine();
    // Red for its first second, then blue.
    dir_ = MediaBatch()
               .Movie("av.mp4", "0x808080", 2, 440, "-c:v libx264 -c:a aac")
               .Movie("video.mkv", "0x808080", 2, 440, "-an -c:v libx264")
               .Tone("sound.mp3", 2, 440)
               .Picture("still.png", "0x30A050")
               .Picture("still.jpg", "0x30A050")
               .Command("-f lavfi -i sine=f=440:d=12.345:r=8000 -c:a pcm_s16le '$long.wav'")
               .Command("-f lavfi -i sine=f=440:d=0.05:r=8000 -c:a pcm_s16le '$blip.wav'")
               .Command("-f lavfi -i \"color=c=0xC02020:s=320x240:r=15:d=1[a];color=c=0x2020C0:s=320x240:r=15:d=2[b];"
                        "[a][b]concat=n=2:v=1:a=0\" -c:v libx264 -g 5 '$two.mp4'")
               .Make();
    ASSERT_FALSE(dir_.empty());
    // Ends in a slash because Media() joins folder and name by plain concatenation.
    own_ = registry_->Folder().File("own") + "/";
    fs::create_directories(own_);
    ASSERT_TRUE(vs::WriteFileAtomically(own_ + "garbage.mp4", std::string(4000, 'x')));
    ASSERT_EQ(mkfifo((own_ + "pipe.mp4").c_str(), 0600), 0);
  }
  // The shared media, or a file of this run's own (damaged, a pipe, missing).
  static std::string Media(const std::string& name) {
    // With an error code, a failed lookup counts as "not there" instead of throwing. A name found
    // in neither folder still yields a path under own_, which is how "missing.mp4" reaches the
    // client as a file that does not exist.
    std::error_code ec;
    return fs::exists(dir_ + name, ec) ? dir_ + name : own_ + name;
  }
  static Rgb Centre(const ClipBitmap& b) {
    // Four bytes a pixel, blue first, hence the reversed order below. For a 105 x 80 thumbnail
    // this is row 40, column 52: byte 40 * Stride() + 208. The halving comes before the
    // multiplication, so the offset always falls on the start of a pixel.
    const std::uint8_t* p = &b.pixels[static_cast<std::size_t>(b.height / 2) * b.Stride() + b.width / 2 * 4];
    return Rgb{p[2], p[1], p[0]};
  }

  static inline std::string dir_, own_;
  Notices notices;
};

TEST_F(MediaInfo, TellsWhichFilesCanBeUsedAndShowsThem) {
  struct Case {
    const char* file;
    // Rendering is 1 for picture with sound, 2 for picture alone, 3 for sound alone and 0 for a
    // file that cannot be used.
    int rendering, seeking;
    bool picture;
  } cases[] = {
      {"av.mp4", 1, 1, true},        {"video.mkv", 2, 1, true},      {"sound.mp3", 3, 1, false},
      {"still.png", 2, 1, true},     {"still.jpg", 2, 1, true},      {"garbage.mp4", 0, 0, false},
      {"missing.mp4", 0, 0, false},
      // A pipe is no media file: the engine never opens it, so nothing waits on it.
      {"pipe.mp4", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Taken before the client is made, so that a wait while opening the file counts too.
    const auto started = std::chrono::steady_clock::now();
    CMediaInfo info(Media(c.file));
    EXPECT_EQ(info.IsEnableRendering(), c.rendering);
    EXPECT_EQ(info.IsEnableSeeking(), c.seeking);
    ClipBitmapPtr thumbnail = info.GetThumbnail(500);
    ASSERT_EQ(thumbnail != nullptr, c.picture);
    if (thumbnail) {
      EXPECT_EQ(thumbnail->width, 105);
      EXPECT_EQ(thumbnail->height, 80);
    }
    // Generous: only a pipe opened for reading would wait (for ever).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  }
  // Unusable files are told by the return values alone, without a notice.
  EXPECT_TRUE(notices.texts.empty());
}

TEST_F(MediaInfo, LengthsAndBitRates) {
  struct Case {
    const char* file;
    // The second length is the first cut down to whole tenths of a second: 12345 gives 12300, and
    // 50 gives 0.
    std::int32_t playTime, playTime100;
  } cases[] = {{"long.wav", 12345, 12300}, {"blip.wav", 50, 0}, {"garbage.mp4", 0, 0}, {"missing.mp4", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CMediaInfo info(Media(c.file));
    EXPECT_EQ(info.GetPlayTime(), c.playTime);
    EXPECT_EQ(info.GetPlayTime100(), c.playTime100);
  }
  // The bit rate as FFmpeg reads it, within 5 %.
  for (const char* file : {"av.mp4", "sound.mp3", "long.wav"}) {
    SCOPED_TRACE(file);
    // FFmpeg gives bits per second, the client thousands of them.
    const double probed =
        vs::testing::ProbeNumber(vs::testing::Probe(Media(file), "-show_entries format=bit_rate"), "bit_rate") / 1000;
    EXPECT_NEAR(CMediaInfo(Media(file)).GetFileKBitrate(), probed, probed * 0.05);
  }
}

TEST_F(MediaInfo, ThumbnailsComeFromTheWholeSecondAsked) {
  CMediaInfo info(Media("two.mp4"));
  struct Case {
    std::int32_t ms;
    // Times are cut down to the whole second: 999 still shows second 0, which is red, while 1000
    // shows second 1, the first blue one.
    Rgb colour;
  } cases[] = {{0, {192, 32, 32}}, {999, {192, 32, 32}}, {1000, {32, 32, 192}}, {2999, {32, 32, 192}}};
  for (const Case& c : cases) {
    ClipBitmapPtr thumbnail = info.GetThumbnail(c.ms);
    ASSERT_TRUE(thumbnail) << c.ms;
    // The margin allows for lossy coding; red and blue lie 160 apart in two channels, so they
    // cannot be confused.
    EXPECT_LE(Distance(Centre(*thumbnail), c.colour), 24) << c.ms;
  }
  // A second past the end gives the first frame's picture.
  ClipBitmapPtr late = info.GetThumbnail(60000);
  ASSERT_TRUE(late);
  EXPECT_LE(Distance(Centre(*late), Rgb{192, 32, 32}), 24);
}

TEST_F(MediaInfo, WritesPictureFilesOfAFrame) {
  const std::string out = registry_->Folder().File("thumb.bmp");
  struct Case {
    const char* file;
    std::int32_t second;
    // 1 when the second asked for was written, 2 when it lies past the end and a picture was
    // written all the same, 0 when nothing was.
    int result;
  } cases[] = {{"two.mp4", 1, 1}, {"two.mp4", 60, 2}, {"still.png", 0, 1}, {"garbage.mp4", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.second));
    // A picture left by the case before would otherwise satisfy, or for garbage.mp4 spoil, the
    // check that the file exists.
    fs::remove(out);
    CMediaInfo info(Media(c.file));
    EXPECT_EQ(info.SaveThumbnail(out, c.second, 64, 48), c.result);
    EXPECT_EQ(fs::exists(out), c.result != 0);
    if (c.result == 0) continue;
    const std::string probed = vs::testing::Probe(out, "-show_entries stream=width,height");
    EXPECT_EQ(vs::testing::ProbeNumber(probed, "width"), 64);
    EXPECT_EQ(vs::testing::ProbeNumber(probed, "height"), 48);
  }
}

}  // namespace
