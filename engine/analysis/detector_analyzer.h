// Analyzers that learn a file's properties from the media detector instead
// of parsing the container: the common steps (stream length, each stream's
// frame rate, size and audio format, the file's size) with the codec rules
// of each container. CMovAnalyzer and CMpegAnalyzer have steps of their own
// and reuse the helpers.
#pragma once
#include "analysis/media_analyzer.h"
#include "com/guid.h"

class CMediaType;

namespace vidrune {

// How one container's analyzer turns the detector's subtypes into codes.
struct DetectorRules {
  std::int32_t initial_video_codec = 0;
  std::int32_t initial_audio_codec = 0;
  // Each described video stream sets the video codec (null: never changed).
  std::int32_t (*video_codec)(const GUID& subtype) = nullptr;
  // The first audio stream that yields a code sets the audio codec.
  std::int32_t (*audio_codec)(const GUID& subtype) = nullptr;
};

class CDetectorAnalyzer : public CMediaAnalyzer {
 public:
  explicit CDetectorAnalyzer(const DetectorRules& rules = {});
  bool Open(const char16_t* path) override;

 protected:
  // Width and height from a FORMAT_VideoInfo block; false for other blocks.
  bool TakeVideoSize(const CMediaType& type);
  // Rate, channels and bits from a FORMAT_WaveFormatEx block; false otherwise.
  bool TakeAudioFormat(const CMediaType& type);
  void MeasureFileSize(const char16_t* path);

 private:
  DetectorRules rules_;
};

// FLV, Matroska (and WebM), Ogg and RealMedia files.
class CFlvAnalyzer : public CDetectorAnalyzer {
 public:
  CFlvAnalyzer();
};
class CMkvAnalyzer : public CDetectorAnalyzer {
 public:
  CMkvAnalyzer();
};
class COggAnalyzer : public CDetectorAnalyzer {
 public:
  COggAnalyzer();
};
// RealMedia: always RealVideo and RealAudio.
class CRmAnalyzer : public CDetectorAnalyzer {
 public:
  CRmAnalyzer();
};
// RIFF WAVE files: audio, with the codes of the wave format tags.
class CWaveAnalyzer : public CDetectorAnalyzer {
 public:
  CWaveAnalyzer();
};
// Files whose container the signature detection does not name (transport
// streams, MP3 without a tag, still pictures): what the detector knows,
// without codec codes.
class CPlainAnalyzer : public CDetectorAnalyzer {
 public:
  CPlainAnalyzer() = default;
};

}  // namespace vidrune
