/*
 * Fills in a file's properties by asking the media detector about each stream in turn, with a
 * small set of rules per container to turn subtypes into codec codes. Open sets the initial
 * codecs, takes the stream length, then lets each stream add its share, and measures the file size
 * last. The container classes differ only in the rules their constructors pass.
 */
#include "analysis/detector_analyzer.h"

#include "analysis/codec_codes.h"
#include "analysis/file_reader.h"
#include "analysis/stream_detector.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"

namespace vidrune {

namespace {

// Takes the format tag back out of the subtype and reuses the AVI switch. The range check comes
// before the cast, which would otherwise cut 0x10001 down to 1 and report PCM.
std::int32_t WaveAudioCodec(const GUID& subtype) {
  std::uint32_t tag = 0;
  if (!IsFourccSubtype(subtype, &tag) || tag > 0xFFFF) return kAudioCodecNone;
  return AviAudioCodec(0, static_cast<std::uint16_t>(tag));
}

}  // namespace

CDetectorAnalyzer::CDetectorAnalyzer(const DetectorRules& rules) : rules_(rules) {}

CFlvAnalyzer::CFlvAnalyzer() : CDetectorAnalyzer({0, 0, FlvVideoCodec, FlvAudioCodec}) {}
CMkvAnalyzer::CMkvAnalyzer() : CDetectorAnalyzer({0, 0, MatroskaVideoCodec, MatroskaAudioCodec}) {}
COggAnalyzer::COggAnalyzer() : CDetectorAnalyzer({0, 0, OggVideoCodec, MatroskaAudioCodec}) {}
CRmAnalyzer::CRmAnalyzer() : CDetectorAnalyzer({kVideoRealVideo, kAudioRealAudio, nullptr, nullptr}) {}
CWaveAnalyzer::CWaveAnalyzer() : CDetectorAnalyzer({0, 0, nullptr, WaveAudioCodec}) {}

bool CDetectorAnalyzer::TakeVideoSize(const CMediaType& type) {
  const VIDEOINFOHEADER* info = type.VideoInfo();
  if (!info) return false;
  width_ = info->bmiHeader.biWidth;
  height_ = info->bmiHeader.biHeight;
  return true;
}

bool CDetectorAnalyzer::TakeAudioFormat(const CMediaType& type) {
  const WAVEFORMATEX* wave = type.WaveFormat();
  if (!wave) return false;
  samples_per_sec_ = static_cast<std::int32_t>(wave->nSamplesPerSec);
  channels_ = wave->nChannels;
  bits_per_sample_ = wave->wBitsPerSample;
  return true;
}

void CDetectorAnalyzer::MeasureFileSize(const char16_t* path) {
  CFileReader file;
  file_size_ = file.Open(path) ? file.Size() : 0;
}

// Returns true even when the detector cannot open the file; the codecs then keep their initial
// values and the size is still measured.
bool CDetectorAnalyzer::Open(const char16_t* path) {
  video_codec_ = rules_.initial_video_codec;
  audio_codec_ = rules_.initial_audio_codec;
  CStreamDetector detector;
  LONG streams = 0;
  if (detector.Open(path) && detector.StreamCount(&streams)) {
    detector.LengthOfFirstStream(&duration_);
    // Later streams of a kind overwrite what earlier ones wrote.
    for (LONG i = 0; i < streams; ++i) {
      GUID major;
      if (!detector.Select(i) || !detector.MajorType(&major)) continue;
      CMediaType type;
      // A stream without a readable type still counts as present, and a video stream still gives
      // its frame rate.
      const bool typed = detector.StreamMediaType(&type);
      if (major == MEDIATYPE_Video) {
        has_video_ = true;
        double fps = 0;
        if (detector.FrameRate(&fps)) frame_rate_ = fps;
        if (typed) {
          TakeVideoSize(type);
          if (rules_.video_codec) video_codec_ = rules_.video_codec(type.subtype);
        }
      } else if (major == MEDIATYPE_Audio) {
        has_audio_ = true;
        if (typed) {
          TakeAudioFormat(type);
          // Once a code is set it stays: streams yielding 0, 13 and 2 leave 13. A nonzero initial
          // codec is therefore never replaced.
          if (rules_.audio_codec && audio_codec_ == kAudioCodecNone) audio_codec_ = rules_.audio_codec(type.subtype);
        }
      }
    }
  }
  MeasureFileSize(path);
  return true;
}

}  // namespace vidrune
