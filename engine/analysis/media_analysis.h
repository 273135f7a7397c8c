// The analysis behind IMediaAnalysis::OpenFile: detect the container,
// let its analyzer read the file, and turn what it found into the
// interface's properties (container reclassified from the codecs, play time
// in milliseconds, overall bit rate).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "analysis/media_analyzer.h"
#include "interfaces/vidrune_ids.h"

namespace vidrune {

struct MediaAnalysis {
  std::int64_t file_size = 0;  // bytes
  std::int32_t media_format = 0;
  std::int32_t media_type = kMediaTypeVideoAudio;  // which streams: MediaType
  std::int32_t play_time = 0;                      // ms
  std::int32_t video_decoder = 0;
  std::int32_t audio_decoder = 0;
  double frame_rate = 0.0;
  std::int32_t video_width = 0;
  std::int32_t video_height = 0;
  std::int32_t samples_per_sec = 0;
  std::int32_t channels = 0;
  std::int32_t bits_per_sample = 0;
  std::int32_t file_kbitrate = 0;  // kbit/s (1000 bits), over the whole file
};

// The analyzer for a container code (and, for RIFF files, the form), or
// null when none reads that container.
std::unique_ptr<CMediaAnalyzer> MakeAnalyzer(std::int32_t media_format, const char16_t* path);

// The properties of the file, or nothing when it holds no stream that an
// analyzer could read.
std::optional<MediaAnalysis> AnalyseMediaFile(const char16_t* path);

// Overall bit rate in kbit/s of size bytes played over play_time ms, rounded;
// 0 when the play time is not positive.
std::int32_t FileKBitrate(std::int64_t size, std::int32_t play_time);

}  // namespace vidrune
