/*
 * Combines two sources: the file's first five bytes suggest the MPEG version, and the media
 * detector then supplies streams, sizes and formats. The header check runs first because the later
 * steps build on its codec. Open returns true even when the detector cannot read the file, so
 * callers must check HasVideo and HasAudio.
 */
#include "analysis/mpeg_analyzer.h"

#include "analysis/codec_codes.h"
#include "analysis/file_reader.h"
#include "analysis/stream_detector.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"

namespace vidrune {

void CMpegAnalyzer::DescribeVideo(CStreamDetector& detector) {
  CMediaType type;
  if (!detector.StreamMediaType(&type)) return;
  if (TakeVideoSize(type)) {
    double fps = 0;
    if (detector.FrameRate(&fps)) frame_rate_ = fps;
  } else {
    // A stream listed as video whose type gives no picture size is tried as an audio format
    // instead.
    TakeAudioFormat(type);
  }
  // YV12 replaces the codec taken from the file header, which also rules out the MPEG audio
  // defaults at the end of Open.
  if (type.subtype == MEDIASUBTYPE_YV12) video_codec_ = kVideoYv12;
}

void CMpegAnalyzer::DescribeAudio(CStreamDetector& detector) {
  CMediaType type;
  if (!detector.StreamMediaType(&type)) return;
  TakeAudioFormat(type);
  // The first recognised audio codec stays; later audio streams can still pass their format to
  // TakeAudioFormat.
  if (audio_codec_ == kAudioCodecNone) audio_codec_ = MpegAudioCodec(type.subtype);
}

void CMpegAnalyzer::TakeFirstVideoSize(CStreamDetector& detector) {
  CMediaType type;
  if (detector.SelectFirstVideo() && detector.StreamMediaType(&type)) TakeVideoSize(type);
}

bool CMpegAnalyzer::Open(const char16_t* path) {
  {
    // The inner scope closes this reader before the detector opens the same path.
    CFileReader file;
    std::uint8_t head[5];
    if (file.Open(path) && file.ReadExact(head, sizeof(head)) && head[0] == 0 && head[1] == 0 && head[2] == 1 &&
        head[3] == 0xBA) {
      if (head[4] == 0x21)
        video_codec_ = kVideoMpeg1;
      else if (head[4] == 0x44)
        video_codec_ = kVideoMpeg2;
    }
  }
  CStreamDetector detector;
  LONG streams = 0;
  if (detector.Open(path) && detector.StreamCount(&streams)) {
    detector.LengthOfFirstStream(&duration_, kShortestLength);
    bool other_stream = false;
    for (LONG i = 0; i < streams; ++i) {
      GUID major;
      if (detector.Select(i) && detector.MajorType(&major) && major == MEDIATYPE_Video) {
        has_video_ = true;
        DescribeVideo(detector);
      } else if (detector.Select(i) && detector.MajorType(&major) && major == MEDIATYPE_Audio) {
        has_audio_ = true;
        DescribeAudio(detector);
      } else {
        other_stream = true;
      }
    }
    // Another look for a picture size, made when some stream was neither video nor audio, or when
    // an MPEG-2 file shows fewer than two streams.
    if (other_stream || (video_codec_ == kVideoMpeg2 && streams < 2)) TakeFirstVideoSize(detector);
  }
  // MPEG video without a recognised audio codec is taken to carry MPEG audio.
  if (audio_codec_ == kAudioCodecNone && video_codec_ == kVideoMpeg2) audio_codec_ = kAudioMpeg2;
  if (audio_codec_ == kAudioCodecNone && video_codec_ == kVideoMpeg1) audio_codec_ = kAudioMpeg1;
  MeasureFileSize(path);
  return true;
}

}  // namespace vidrune
