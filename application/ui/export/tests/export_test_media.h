// What the export tests with the real engine share: the engine registered
// for the suite, a 2 s red movie and a blue still made by FFmpeg, the
// names in a folder and ffprobe's "key=value" answers.
#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "engine_client/tests/client_test_support.h"
#include "engine_client/tests/engine_media.h"

namespace export_test {

inline std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// "key=value" lines of ffprobe for the entries asked.
inline std::string Probe(const std::string& path, const std::string& entries, const char* streams = "") {
  std::string out;
  vs::testing::RunCommand(std::string("ffprobe -v error ") + streams + " -show_entries " + entries +
                              " -of default=nw=1 " + client_test::Quoted(path) + " 2>&1",
                          &out);
  return out;
}

class ExportMediaSuite : public client_test::EngineTestSuite {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetUpEngine();
    media_ = client_test::MediaBatch()
                 .Movie("red.mp4", "0xC02020", 2, 300, "-c:v libx264 -g 15 -c:a aac")
                 .Picture("blue.png", "0x2020C0")
                 .Make();
    ASSERT_FALSE(media_.empty());
  }
  // The red movie, then the blue photo for photoMs, on the main track.
  void MakeProject(std::int32_t photoMs) {
    using namespace client_test;
    std::unique_ptr<CClipMovie> movie(Timed<CClipMovie>(media_ + "red.mp4", 0, 0, 2000));
    std::unique_ptr<CClipPhoto> photo(Timed<CClipPhoto>(media_ + "blue.png", 0, 0, photoMs));
    ASSERT_TRUE(m.clips.PasteClip(CLIP_TRACK_MAIN, movie.get(), 0));
    ASSERT_TRUE(m.clips.PasteClip(CLIP_TRACK_MAIN, photo.get(), 2000));
  }

  static inline std::string media_;
  client_test::Model m;
  client_test::Notices notices;
};

}  // namespace export_test
