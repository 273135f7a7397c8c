// CAviAnalyzer: AVI files, read from their RIFF structures: the main header
// (frame count and frame time), the first video and audio stream headers
// and formats. The media detector's stream length, where it has one, takes
// the place of the header's duration; a file without an index has its video
// chunks counted instead, so its duration never rests on a header alone.
//
// A RIFF file of another form (WAVE) is not an AVI and is refused here.
#pragma once
#include "analysis/media_analyzer.h"

namespace vidrune {

class CFileReader;

class CAviAnalyzer : public CMediaAnalyzer {
 public:
  bool Open(const char16_t* path) override;

  // Windows of the file searched for stream lists hold at most this many
  // bytes, whatever size the header list claims.
  static constexpr std::size_t kSearchWindowCap = 1 << 20;

 private:
  struct StreamSearch;
  bool FindVideo(CFileReader& file, std::size_t window);
  bool FindAudio(CFileReader& file, std::size_t window);
  // The duration from counting the video chunks of an unindexed file: true,
  // with *duration set, when the file has no index and chunks were counted.
  bool CountVideoChunks(CFileReader& file, int video_stream, std::int64_t* duration) const;

  std::uint32_t micro_seconds_per_frame_ = 0;
  std::uint32_t scale_ = 0;
  std::uint32_t rate_ = 0;
};

}  // namespace vidrune
